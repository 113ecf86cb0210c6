# Runs one driver scenario: cmake -DVANTARO=... -DSCRIPT=... -DASSETS=... -DRUN_DIR=... -P run_scenario.cmake
#
# Directives in the script's leading "#!" lines:
#   #! args: --screen 1080x2340      extra arguments, after (so overriding) the defaults
#   #! exit: 1                       the exit status the run must end with (default 0)
#   #! then: second.vts              run this script next on the same data folder (a relaunch)
cmake_minimum_required(VERSION 3.20)

foreach(_v VANTARO SCRIPT ASSETS RUN_DIR)
  if(NOT DEFINED ${_v})
    message(FATAL_ERROR "run_scenario.cmake needs -D${_v}=...")
  endif()
endforeach()

set(DATA_DIR ${RUN_DIR}/data)
file(REMOVE_RECURSE ${RUN_DIR})
file(MAKE_DIRECTORY ${DATA_DIR})

set_property(GLOBAL PROPERTY scenario_parts "")

function(run_part script)
  get_property(_seen GLOBAL PROPERTY scenario_parts)
  if(script IN_LIST _seen)
    message(FATAL_ERROR "${script}: the then: chain comes back to this script")
  endif()
  set_property(GLOBAL APPEND PROPERTY scenario_parts ${script})
  file(STRINGS ${script} _lines)
  set(_args "")
  set(_exit 0)
  set(_then "")
  foreach(_l IN LISTS _lines)
    if(NOT _l MATCHES "^#!")
      break()
    endif()
    if(_l MATCHES "^#![ \t]*args:(.*)$")
      separate_arguments(_more UNIX_COMMAND "${CMAKE_MATCH_1}")
      list(APPEND _args ${_more})
    elseif(_l MATCHES "^#![ \t]*exit:[ \t]*([0-9]+)")
      set(_exit ${CMAKE_MATCH_1})
    elseif(_l MATCHES "^#![ \t]*then:[ \t]*(.+)$")
      string(STRIP "${CMAKE_MATCH_1}" _then)
    endif()
  endforeach()

  message(STATUS "scenario ${script}")
  execute_process(
    COMMAND ${VANTARO} --headless --data-dir ${DATA_DIR} --seed 1 --epoch-ms 1798000000000
            --screen 640x1136 --assets ${ASSETS} ${_args} --script ${script}
    WORKING_DIRECTORY ${RUN_DIR}
    RESULT_VARIABLE _rc)
  if(NOT _rc STREQUAL "${_exit}")
    message(FATAL_ERROR "${script}: exit status ${_rc}, expected ${_exit}")
  endif()

  if(_then)
    get_filename_component(_dir ${script} DIRECTORY)
    get_filename_component(_next ${_then} ABSOLUTE BASE_DIR ${_dir})
    if(NOT EXISTS ${_next})
      message(FATAL_ERROR "${script}: then: ${_then} does not exist")
    endif()
    run_part(${_next})
  endif()
endfunction()

run_part(${SCRIPT})
