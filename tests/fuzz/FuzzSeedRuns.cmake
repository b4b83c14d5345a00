# Runs each named fuzz target through tools/fuzz.sh on its seeds, as a user
# runs it: each must end in time with status 0.
#
# cmake -DSCRIPT=<tools/fuzz.sh> -DBUILD=<build folder> -DWORK=<scratch> -DTARGETS=<a;b> -P FuzzSeedRuns.cmake

if(NOT SCRIPT OR NOT BUILD OR NOT WORK OR NOT TARGETS)
  message(FATAL_ERROR "SCRIPT, BUILD, WORK and TARGETS are required")
endif()
file(MAKE_DIRECTORY ${WORK})
foreach(target ${TARGETS})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TARNWICK_FUZZ_BUILD=${BUILD} TARNWICK_FUZZ_NO_BUILD=1
                          bash ${SCRIPT} ${target} 5
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE code
                  OUTPUT_VARIABLE out
                  ERROR_VARIABLE err
                  TIMEOUT 90)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${target} on its seeds: ${code}\n${out}\n${err}")
  endif()
  string(REGEX MATCH "driver: ([0-9]+) inputs read" read "${out}")
  if(NOT read OR CMAKE_MATCH_1 EQUAL 0)
    message(FATAL_ERROR "${target} read no seeds:\n${out}\n${err}")
  endif()
  message(STATUS "${target}: ${read}")
endforeach()
