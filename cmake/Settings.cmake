# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# The compiler settings every target of the project gets: warnings, and the
# sanitizers or the fuzzers' instrumentation when the build asks for them.
# They are set on each target, not on the directories, so that targets of
# other projects (GoogleTest's, say) keep their own.
option(VELN_WERROR "Treat compiler warnings as errors" OFF)
option(VELN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer, no recovery" OFF)
option(VELN_FUZZ "Build the libFuzzer targets (clang only)" OFF)

# ccache, where installed, keeps what each build compiled: a build of the
# same sources again (a second build tree, a new clone, CI) takes it from
# there. The web page's Emscripten compiler goes without.
find_program(VELN_CCACHE ccache)
if(VELN_CCACHE AND NOT EMSCRIPTEN AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VELN_CCACHE})
endif()

set(VELN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
set(VELN_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)

function(veln_target_settings target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
    return()
  endif()
  target_compile_options(${target} PRIVATE ${VELN_WARNINGS} $<$<BOOL:${VELN_WERROR}>:-Werror>)
  if(VELN_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link ${VELN_SANITIZERS} -fno-omit-frame-pointer)
  elseif(VELN_SANITIZE)
    target_compile_options(${target} PRIVATE ${VELN_SANITIZERS} -fno-omit-frame-pointer)
  endif()
  if((VELN_FUZZ OR VELN_SANITIZE) AND NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "OBJECT_LIBRARY")
    target_link_options(${target} PRIVATE ${VELN_SANITIZERS})
  endif()
endfunction()

# Every target defined in dir and below it.
function(veln_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    veln_targets_under(${subdir} found)
    list(APPEND targets ${found})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once every folder has added its targets.
function(veln_apply_settings)
  veln_targets_under(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    veln_target_settings(${target})
  endforeach()
endfunction()
