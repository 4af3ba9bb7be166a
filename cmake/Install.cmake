# Where `cmake --install` puts Veln (under CMAKE_INSTALL_PREFIX, and DESTDIR
# when set), and the Debian packages built from the same rules
# (cmake/Packaging.cmake). Component "terminal" is the terminal game,
# "window" the windowed one where it is built.
include(GNUInstallDirs)

install(TARGETS veln RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT terminal)

# The manual page, compressed as man(1) and Debian expect it.
set(VELN_MANUAL ${CMAKE_CURRENT_BINARY_DIR}/doc/veln.6.gz)
add_custom_command(OUTPUT ${VELN_MANUAL}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/doc
                   COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/doc/veln.6 > ${VELN_MANUAL}
                   DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/doc/veln.6
                   COMMENT "Compressing the manual page veln(6)")
add_custom_target(veln_manual ALL DEPENDS ${VELN_MANUAL})
install(FILES ${VELN_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT terminal)

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT terminal)

set(VELN_INSTALLED_FILES ${CMAKE_INSTALL_BINDIR}/veln ${CMAKE_INSTALL_MANDIR}/man6/veln.6.gz
                         ${CMAKE_INSTALL_DOCDIR}/README.md)

if(TARGET veln-window)
  install(TARGETS veln-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
  # veln(6) describes the window too; this link finds it under the window's name.
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/doc)
  file(CREATE_LINK veln.6.gz ${CMAKE_CURRENT_BINARY_DIR}/doc/veln-window.6.gz SYMBOLIC)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/veln-window.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
          COMPONENT window)
  install(FILES packaging/veln.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
  list(APPEND VELN_INSTALLED_FILES ${CMAKE_INSTALL_BINDIR}/veln-window ${CMAKE_INSTALL_MANDIR}/man6/veln-window.6.gz
       ${CMAKE_INSTALL_DATADIR}/applications/veln.desktop)
  # The icon: a board of the game, at each size it is drawn in.
  foreach(size IN ITEMS 64 256)
    install(FILES doc/pictures/icon-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME veln.png COMPONENT window)
    list(APPEND VELN_INSTALLED_FILES ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps/veln.png)
  endforeach()
endif()

if(VELN_TESTS)
  # The manual page is lint-clean and renders every section; the desktop entry is valid.
  add_test(NAME install.manual COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check_manual.sh
                                       ${CMAKE_CURRENT_SOURCE_DIR}/doc/veln.6)
  add_test(NAME install.desktop_entry COMMAND desktop-file-validate ${CMAKE_CURRENT_SOURCE_DIR}/packaging/veln.desktop)
  # `cmake --install` into a fresh prefix gives exactly the expected files.
  add_test(NAME install.tree COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check_install.sh
                                     ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_VERSION} ${VELN_INSTALLED_FILES})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake)
