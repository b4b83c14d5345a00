# Runs the real program headless on the sample city with a world script of
# its own, started by the city's usual set-up script: past the pre-simulation
# the city must still hold a car of its own (the others may have driven out
# of the city at the ends of its streets by then), and the placement search
# must park one more on its roads. The skirmish starts
# through the instant start, as TarnwickSkirmishRun.cmake does.
#
# cmake -DGAME_DIR=<build/game> -DWORK=<scratch folder> -DSCRIPTS=<tests/programs/traffic> -P TarnwickTrafficRun.cmake

if(NOT GAME_DIR OR NOT WORK OR NOT SCRIPTS)
  message(FATAL_ERROR "GAME_DIR, WORK and SCRIPTS are required")
endif()
set(steps 60)

include(${CMAKE_CURRENT_LIST_DIR}/HeadlessGameFolder.cmake)
make_headless_game_folder()
file(APPEND ${game}/config/rk.ini "\n[UI]\nDev=1\n")
file(WRITE ${game}/config/user.ini "[Startup]\nInstantStart=1\nSplashDelay=0\n")
file(REMOVE ${game}/console.log)
file(COPY ${SCRIPTS}/trafficwatch.lua DESTINATION ${game}/data/lua)

# The city's usual start, then the watch, as a deterministic script of its own.
set(setup ${game}/data/lua/mapsetup/stdsetup.lua)
if(NOT EXISTS ${setup})
  message(FATAL_ERROR "the shipped set-up script is missing: ${setup}")
endif()
file(APPEND ${setup} "\nrk.startdeterministicscript(\"data/lua/trafficwatch.lua\")\n")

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
expect_in("${log}" "Game::Run(): ${steps} steps played past the pre-simulation, quitting\n")

string(REGEX MATCH "TRAFFICCHECK CARS ([0-9]+)" traffic "${log}")
if(NOT traffic OR CMAKE_MATCH_1 LESS 1)
  message(FATAL_ERROR "no car in the city after the pre-simulation:\n${log}")
endif()
expect_in("${log}" "TRAFFICCHECK PARKED 1 ")
