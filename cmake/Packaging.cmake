# Debian packages through CPack: "veln" for the terminal game and
# "veln-window" for the windowed one, each from its install component.
# scripts/build-packages.sh builds them.
set(VELN_MAINTAINER "Veln maintainers <veln@example.org>" CACHE STRING "Maintainer named in the Debian packages")

# What Debian wants in each package's documentation folder beside the
# program: the copyright file and the changelog. They are left out of a
# plain `cmake --install`, which installs no component by name.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog VELN_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT VELN_CHANGELOG_TOP MATCHES "^veln \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not start with version ${PROJECT_VERSION}")
endif()
set(VELN_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${VELN_CHANGELOG}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
                   COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog > ${VELN_CHANGELOG}
                   DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog)
add_custom_target(veln_changelog ALL DEPENDS ${VELN_CHANGELOG})

function(veln_debian_docs component package)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright ${VELN_CHANGELOG}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()
veln_debian_docs(terminal veln)
if(TARGET veln-window)
  veln_debian_docs(window veln-window)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veln)
set(CPACK_PACKAGE_VENDOR "Veln")
set(CPACK_PACKAGE_CONTACT "${VELN_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL terminal)
if(TARGET veln-window)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_TERMINAL_PACKAGE_NAME veln)
set(CPACK_COMPONENT_TERMINAL_DESCRIPTION
    "number game for one to three players, in the terminal
Veln is a text-mode number game for one to three players who share one
keyboard; a player alone plays against the computer. Each calls numbers
that paint cells on twelve boards of three by three; a line of three wins
a board, and the most boards win the game.
.
This package plays it in any terminal of at least 80x25 characters.")

# The window needs the manual page and README of the terminal game's package.
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME veln-window)
set(CPACK_COMPONENT_WINDOW_DEPENDS terminal)
set(CPACK_COMPONENT_WINDOW_DESCRIPTION
    "number game for one to three players, in a window
Veln is a text-mode number game for one to three players who share one
keyboard; a player alone plays against the computer. Each calls numbers
that paint cells on twelve boards of three by three; a line of three wins
a board, and the most boards win the game.
.
This package plays it in a desktop window through SDL, with the PC's own
font, colours, blink and speaker tones.")
# Its fonts are compiled in from fonts-pc (hosts/pixels): Built-Using names
# the version this build read, added by a script once CPack has built it.
execute_process(COMMAND dpkg-query -W -f=\${Version} fonts-pc OUTPUT_VARIABLE VELN_FONTS_PC_VERSION
                RESULT_VARIABLE fonts_pc_query ERROR_QUIET)
if(TARGET veln-window)
  if(fonts_pc_query EQUAL 0 AND NOT VELN_FONTS_PC_VERSION STREQUAL "")
    set(CPACK_VELN_WINDOW_BUILT_USING "fonts-pc (= ${VELN_FONTS_PC_VERSION})")
    set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/BuiltUsing.cmake)
  else()
    message(WARNING "dpkg-query knows no fonts-pc: the package veln-window would not say which fonts it is built with")
  endif()
endif()

include(CPack)
