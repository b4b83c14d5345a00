# Runs the real program headless on the sample city with a world script of
# its own, started by the city's usual set-up script, and looks for the
# script's findings in the console: each line of EXPECT must show. The
# skirmish starts through the instant start, as TarnwickSkirmishRun.cmake
# does, and plays one city every time.
#
# cmake -DGAME_DIR=<build/game> -DWORK=<scratch folder> -DSCRIPTS=<tests/programs/traffic>
#       -DWATCH=<script in SCRIPTS> -DEXPECT=<line;line...> [-DREFUSE=<line;line...>]
#       -P TarnwickWatchRun.cmake
# Each line of REFUSE must not show.

if(NOT GAME_DIR OR NOT WORK OR NOT SCRIPTS OR NOT WATCH OR NOT EXPECT)
  message(FATAL_ERROR "GAME_DIR, WORK, SCRIPTS, WATCH and EXPECT are required")
endif()
# The script plays inside the pre-simulation, which goes as fast as the machine
# can step; the program stops a few steps after it. A script that waits for the
# computer players, who wake only after the pre-simulation, names a short one
# and the steps to play after it (PRESIMULATION, STEPS).
set(presimulation 1000)
set(steps 5)
if(PRESIMULATION)
  set(presimulation ${PRESIMULATION})
endif()
if(STEPS)
  set(steps ${STEPS})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/HeadlessGameFolder.cmake)
make_headless_game_folder()
# The host's clock seeds the game unless RandomRandom is off: the run plays
# the same city every time.
file(APPEND ${game}/config/rk.ini "\n[UI]\nDev=1\n[Server]\nRandomRandom=0\n")
file(WRITE ${game}/config/user.ini "[Startup]\nInstantStart=1\nSplashDelay=0\n")
file(REMOVE ${game}/console.log)
file(COPY ${SCRIPTS}/${WATCH} DESTINATION ${game}/data/lua)
set(city ${game}/data/maps/samplecity/samplecity.ini)
file(READ ${city} ini)
string(REGEX REPLACE "SimulationSteps=[0-9]+" "SimulationSteps=${presimulation}" longer "${ini}")
if(longer STREQUAL ini)
  message(FATAL_ERROR "the sample city names no pre-simulation:\n${ini}")
endif()
file(WRITE ${city} "${longer}")

set(setup ${game}/data/lua/mapsetup/stdsetup.lua)
if(NOT EXISTS ${setup})
  message(FATAL_ERROR "the shipped set-up script is missing: ${setup}")
endif()
# The watches are laid out around where the families stand when each is
# seated at the start marker of its own colour.
file(READ ${setup} standard)
file(WRITE ${setup} "setup_spread = false\n${standard}\nrk.startdeterministicscript(\"data/lua/${WATCH}\")\n")

set(script ${game}/data/lua/dev/instantstart.lua)
file(READ ${script} instant)
string(REPLACE "samplecity.ini\")" "samplecity.ini ${steps}\")" counted "${instant}")
if(counted STREQUAL instant)
  message(FATAL_ERROR "the instant-start script starts no skirmish on the sample city:\n${instant}")
endif()
file(WRITE ${script} "${counted}")

execute_process(COMMAND ${game}/tarnwick
                WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE code
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                TIMEOUT 280)
set(log "")
if(EXISTS ${game}/console.log)
  file(READ ${game}/console.log log)
endif()
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "tarnwick: exit code ${code}\n${log}\n${err}")
endif()
foreach(line IN LISTS EXPECT)
  expect_in("${log}" "${line}")
endforeach()
foreach(line IN LISTS REFUSE)
  string(FIND "${log}" "${line}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "\"${line}\" shows in:\n${log}")
  endif()
endforeach()
