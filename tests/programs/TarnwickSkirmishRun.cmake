# Runs the real program headless on the sample city without a click: InstantStart
# makes the main menu run the shipped instant-start script, whose skirmish is
# given a step count here so that the program quits once the game has played
# that many steps past the pre-simulation. It must exit 0 with the closing
# line, having loaded the city and played every step.
#
# cmake -DGAME_DIR=<build/game> -DWORK=<scratch folder> -P TarnwickSkirmishRun.cmake

if(NOT GAME_DIR OR NOT WORK)
  message(FATAL_ERROR "GAME_DIR and WORK are required")
endif()
set(steps 300)

include(${CMAKE_CURRENT_LIST_DIR}/HeadlessGameFolder.cmake)
make_headless_game_folder()
file(APPEND ${game}/config/rk.ini "\n[UI]\nDev=1\n")
file(WRITE ${game}/config/user.ini "[Startup]\nInstantStart=1\nSplashDelay=0\n")
file(REMOVE ${game}/console.log)

set(script ${game}/data/lua/dev/instantstart.lua)
file(READ ${script} shipped)
string(REPLACE "samplecity.ini\")" "samplecity.ini ${steps}\")" counted "${shipped}")
if(counted STREQUAL shipped)
  message(FATAL_ERROR "the instant-start script starts no skirmish on the sample city:\n${shipped}")
endif()
file(WRITE ${script} "${counted}")

execute_process(COMMAND ${game}/tarnwick
                WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE code
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                TIMEOUT 240)
set(log "")
if(EXISTS ${game}/console.log)
  file(READ ${game}/console.log log)
endif()
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "tarnwick: exit code ${code}\n${log}\n${err}")
endif()

function(expect_not_in text what)
  string(FIND "${text}" "${what}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "unexpected \"${what}\" in:\n${text}")
  endif()
endfunction()

expect_in("${log}" "Loading 90%\n")
expect_not_in("${log}" "did not load")
expect_not_in("${log}" "ERROR AT GAMESTART")
expect_not_in("${log}" "out of sync")
expect_not_in("${log}" "You can not play the game alone!")
expect_in("${log}" "Game::Run(): ${steps} steps played past the pre-simulation, quitting\n")
expect_in("${log}" "TARNWICK quit properly! \n")
