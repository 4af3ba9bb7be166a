# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# Where `cmake --install` puts Veln (under CMAKE_INSTALL_PREFIX, and DESTDIR
# when set); debian/rules installs the same way and splits the files into
# the packages (debian/*.install). Component "terminal" is the terminal
# game, "window" the windowed one where it is built, "libretro" the core
# where it is built. Whatever a build made
# (a preset that builds one program, or none), the install works: the
# programs are installed where built, each with its menu entry and metainfo,
# and the rest is made at configure time.
include(GNUInstallDirs)

# Installs files into destination (under the prefix) only where program
# was built: a menu entry names a program that is there.
function(veln_install_beside program component destination)
  list(TRANSFORM ARGN PREPEND \" OUTPUT_VARIABLE quoted)
  list(TRANSFORM quoted APPEND \")
  list(JOIN quoted " " files)
  install(CODE "if(EXISTS \"$<TARGET_FILE:${program}>\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${destination}\" TYPE FILE FILES ${files})
endif()" COMPONENT ${component})
endfunction()

install(TARGETS veln RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT terminal OPTIONAL)

# The manual page, compressed as man(1) and Debian expect it (without a
# time stamp or name, so that every build gives the same bytes).
set(VELN_MANUAL ${CMAKE_CURRENT_BINARY_DIR}/doc/veln.6.gz)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/doc)
execute_process(COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/doc/veln.6 OUTPUT_FILE ${VELN_MANUAL}
                COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS doc/veln.6)
install(FILES ${VELN_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT terminal)

# The README with the pictures it shows beside it, in pictures/ (the
# tree's doc/pictures/, which would make a doc/ inside the doc folder).
file(READ README.md VELN_README)
string(REPLACE "](doc/pictures/" "](pictures/" VELN_README "${VELN_README}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/doc/README.md "${VELN_README}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS README.md)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT terminal)
set(VELN_INSTALLED_FILES ${CMAKE_INSTALL_BINDIR}/veln ${CMAKE_INSTALL_MANDIR}/man6/veln.6.gz
                         ${CMAKE_INSTALL_DOCDIR}/README.md)
foreach(picture IN ITEMS game names sweep winner)
  install(FILES doc/pictures/${picture}.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/pictures COMPONENT terminal)
  list(APPEND VELN_INSTALLED_FILES ${CMAKE_INSTALL_DOCDIR}/pictures/${picture}.png)
endforeach()

# The terminal game's menu entry (it runs in a terminal the desktop opens),
# what software centres show of it, and the icon both entries name: a board
# of the game, at each size it is drawn in.
veln_install_beside(veln terminal ${CMAKE_INSTALL_DATADIR}/applications
                    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/io.github.veln.veln.terminal.desktop)
veln_install_beside(veln terminal ${CMAKE_INSTALL_DATADIR}/metainfo
                    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/io.github.veln.veln.terminal.metainfo.xml)
list(APPEND VELN_INSTALLED_FILES ${CMAKE_INSTALL_DATADIR}/applications/io.github.veln.veln.terminal.desktop
     ${CMAKE_INSTALL_DATADIR}/metainfo/io.github.veln.veln.terminal.metainfo.xml)
foreach(size IN ITEMS 48 64 128 256)
  install(FILES doc/pictures/icon-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME veln.png COMPONENT terminal)
  list(APPEND VELN_INSTALLED_FILES ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps/veln.png)
endforeach()

if(TARGET veln-window)
  install(TARGETS veln-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window OPTIONAL)
  # veln(6) describes the window too; this link finds it under the window's name.
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/doc)
  file(CREATE_LINK veln.6.gz ${CMAKE_CURRENT_BINARY_DIR}/doc/veln-window.6.gz SYMBOLIC)
  veln_install_beside(veln-window window ${CMAKE_INSTALL_MANDIR}/man6 ${CMAKE_CURRENT_BINARY_DIR}/doc/veln-window.6.gz)
  veln_install_beside(veln-window window ${CMAKE_INSTALL_DATADIR}/applications
                      ${CMAKE_CURRENT_SOURCE_DIR}/packaging/io.github.veln.veln.desktop)
  veln_install_beside(veln-window window ${CMAKE_INSTALL_DATADIR}/metainfo
                      ${CMAKE_CURRENT_SOURCE_DIR}/packaging/io.github.veln.veln.metainfo.xml)
  list(APPEND VELN_INSTALLED_FILES ${CMAKE_INSTALL_BINDIR}/veln-window ${CMAKE_INSTALL_MANDIR}/man6/veln-window.6.gz
       ${CMAKE_INSTALL_DATADIR}/applications/io.github.veln.veln.desktop
       ${CMAKE_INSTALL_DATADIR}/metainfo/io.github.veln.veln.metainfo.xml)
endif()

# The libretro core where it is built, where Debian's frontends look for
# cores, with the information file that names it to them.
if(TARGET veln_libretro)
  install(TARGETS veln_libretro LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/libretro COMPONENT libretro OPTIONAL)
  configure_file(packaging/veln_libretro.info.in ${CMAKE_CURRENT_BINARY_DIR}/veln_libretro.info @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/veln_libretro.info DESTINATION ${CMAKE_INSTALL_DATADIR}/libretro/info
          COMPONENT libretro)
  list(APPEND VELN_INSTALLED_FILES ${CMAKE_INSTALL_LIBDIR}/libretro/veln_libretro.so
       ${CMAKE_INSTALL_DATADIR}/libretro/info/veln_libretro.info)
endif()

if(VELN_TESTS)
  # The manual page is lint-clean and renders every section; the desktop
  # entries and the AppStream metainfo are valid, the metainfo pedantically
  # and without the network.
  add_test(NAME install.manual COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check_manual.sh
                                       ${CMAKE_CURRENT_SOURCE_DIR}/doc/veln.6)
  set(entries io.github.veln.veln.desktop io.github.veln.veln.terminal.desktop)
  set(metainfo io.github.veln.veln.metainfo.xml io.github.veln.veln.terminal.metainfo.xml)
  list(TRANSFORM entries PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/)
  list(TRANSFORM metainfo PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/)
  add_test(NAME install.desktop_entry COMMAND desktop-file-validate ${entries})
  add_test(NAME install.metainfo COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check_metainfo.sh
                                         ${CMAKE_CURRENT_SOURCE_DIR} ${metainfo})
  # The README's quick start comes before anything else: playing in the
  # terminal, in a window and in the browser, and running the tests.
  add_test(NAME install.readme_quick_start COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check_readme.sh
                                                  ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
  # `cmake --install` into a fresh prefix gives exactly the expected files.
  add_test(NAME install.tree COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check_install.sh
                                     ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_VERSION} ${VELN_INSTALLED_FILES})
  # Every file's copyright and licence as the REUSE tool reads them
  # (.reuse/dep5, which tests/install/check_copyright.py holds to
  # debian/copyright).
  add_test(NAME install.reuse COMMAND reuse --root ${CMAKE_CURRENT_SOURCE_DIR} lint)
endif()
