# Runs tools/fuzz.sh on the targets the test build made, from a working folder
# of its own: each target must read its seeds whole, keep its new inputs in
# the build's corpus folder and leave the working folder empty, whether it is
# run alone or with all of them.
#
# cmake -DSCRIPT=<tools/fuzz.sh> -DBUILD=<build folder> -DWORK=<scratch folder> -P FuzzScriptRun.cmake

if(NOT SCRIPT OR NOT BUILD OR NOT WORK)
  message(FATAL_ERROR "SCRIPT, BUILD and WORK are required")
endif()

# The real seed sizes: every shipped font and tile map is above 4,096 bytes.
file(SIZE ${BUILD}/game/data/maps/samplecity/samplecity.rkm map_bytes)
file(SIZE ${BUILD}/game/data/fonts/ansi/Impact/29.vxf font_bytes)

function(run_script)
  file(REMOVE_RECURSE ${WORK} ${BUILD}/corpus/fuzz_tilemap ${BUILD}/corpus/fuzz_vxf)
  file(MAKE_DIRECTORY ${WORK})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TARNWICK_FUZZ_BUILD=${BUILD} TARNWICK_FUZZ_NO_BUILD=1
                          bash ${SCRIPT} ${ARGN}
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE code
                  OUTPUT_VARIABLE out
                  ERROR_VARIABLE err
                  TIMEOUT 240)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "fuzz.sh ${ARGN}: exit code ${code}\n${out}\n${err}")
  endif()
  file(GLOB left RELATIVE ${WORK} ${WORK}/*)
  if(left)
    message(FATAL_ERROR "fuzz.sh ${ARGN} left files in the working folder: ${left}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_target target seed_bytes)
  file(GLOB kept ${BUILD}/corpus/${target}/driver-*)
  list(LENGTH kept count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${target}: nothing kept in ${BUILD}/corpus/${target}\n${out}")
  endif()
  if(NOT out MATCHES "largest ${seed_bytes} bytes")
    message(FATAL_ERROR "${target}: its ${seed_bytes}-byte seed was not read whole\n${out}")
  endif()
endfunction()

run_script(fuzz_tilemap 1)
expect_target(fuzz_tilemap ${map_bytes})
# A hang must show within seconds, not after libFuzzer's twenty minutes.
if(NOT out MATCHES "an input over 10 s is a hang")
  message(FATAL_ERROR "fuzz.sh gave the target no per-input timeout of 10 s\n${out}")
endif()

run_script(all 1)
expect_target(fuzz_tilemap ${map_bytes})
expect_target(fuzz_vxf ${font_bytes})
if(NOT out MATCHES "== fuzz_tilemap" OR NOT out MATCHES "== fuzz_vxf")
  message(FATAL_ERROR "fuzz.sh all did not run both targets\n${out}")
endif()
