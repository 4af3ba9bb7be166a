# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# The layers hold by the build: each library offers its users an include
# folder of its own, in the build tree, that holds links to the headers it
# offers and to nothing else of the project. The project's top is no
# include folder, so a header a layer may not use is not found, and the
# compiler says so:
#
#   veln_include_folder(veln_pc pc/pc.h)        # the game's facade
#   veln_include_folder(veln_terminal hosts/terminal)
#
# A path is a header or a folder, from the project's top; a library sees
# its own folder as its users do.
function(veln_include_folder target)
  set(folder ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${folder})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
      message(FATAL_ERROR "${target} offers ${path}, which is not in the source tree")
    endif()
    cmake_path(GET path PARENT_PATH parent)
    file(MAKE_DIRECTORY ${folder}/${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${folder}/${path} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${folder})
  else()
    target_include_directories(${target} PUBLIC ${folder})
  endif()
endfunction()
