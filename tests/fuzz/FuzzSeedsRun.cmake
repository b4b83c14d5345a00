# Every fuzz target in the source folder gets seeds from tools/fuzz.sh: a target
# without any cannot be run by the script at all.
#
# cmake -DSCRIPT=<tools/fuzz.sh> -DBUILD=<build folder> -DSOURCES=<fuzz/> -DWORK=<scratch> -P FuzzSeedsRun.cmake

if(NOT SCRIPT OR NOT BUILD OR NOT SOURCES OR NOT WORK)
  message(FATAL_ERROR "SCRIPT, BUILD, SOURCES and WORK are required")
endif()

file(GLOB sources RELATIVE ${SOURCES} ${SOURCES}/fuzz_*.cpp)
list(LENGTH sources count)
if(count LESS 10)
  message(FATAL_ERROR "only ${count} fuzz targets found in ${SOURCES}")
endif()
file(MAKE_DIRECTORY ${WORK})
set(missing "")
foreach(source ${sources})
  string(REGEX REPLACE "\\.cpp$" "" target ${source})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TARNWICK_FUZZ_BUILD=${BUILD} TARNWICK_FUZZ_NO_BUILD=1
                          bash ${SCRIPT} seeds ${target}
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE code
                  OUTPUT_VARIABLE out
                  ERROR_VARIABLE err
                  TIMEOUT 120)
  if(NOT code EQUAL 0)
    list(APPEND missing "${target}: ${out}${err}")
  endif()
endforeach()
if(missing)
  string(REPLACE ";" "\n" missing "${missing}")
  message(FATAL_ERROR "fuzz targets without seeds:\n${missing}")
endif()
