# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# veln_scenarios(VAR DRIVER COMMAND...): the scenarios an end-to-end driver
# lists when COMMAND... --list runs it, one a line, into VAR. Each driver
# is the one place its scenarios are named; a change to it configures again.
function(veln_scenarios var driver)
  execute_process(COMMAND ${ARGN} --list RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE errors)
  string(STRIP "${listed}" listed)
  if(NOT status EQUAL 0 OR listed STREQUAL "")
    message(FATAL_ERROR "${driver} --list gave no scenarios (${status}): ${errors}")
  endif()
  string(REPLACE "\n" ";" listed "${listed}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${driver})
  set(${var} ${listed} PARENT_SCOPE)
endfunction()
