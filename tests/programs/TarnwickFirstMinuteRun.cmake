# The human family's first minute on the sample city as it ships, played by
# the real program headless: game.skirmish starts the city (computer players
# in the further slots) on a copy of its map ini whose world script is
# tests/programs/FirstMinute.lua, which gives the capo a player's orders once
# the pre-simulation is over. Within 60 s of game time after it the capo
# must have hired a recruit at the safehouse's table and extorted (or taken
# over) the nearest free shop; then, with one right-click sent from the shop
# on a recruit at home, he must walk back and hire him.
#
# cmake -DGAME_DIR=<build/game> -DWORK=<scratch folder> -DSCRIPT=<FirstMinute.lua>
#       -P TarnwickFirstMinuteRun.cmake

if(NOT GAME_DIR OR NOT WORK OR NOT SCRIPT)
  message(FATAL_ERROR "GAME_DIR, WORK and SCRIPT are required")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/HeadlessGameFolder.cmake)
make_headless_game_folder()
# The lobby's fixed seed instead of the clock's, so that every run plays the
# same first minute.
file(APPEND ${game}/config/rk.ini "\n[UI]\nDev=1\n[Server]\nRandomRandom=0\n")
file(WRITE ${game}/config/user.ini "[Startup]\nInstantStart=1\nSplashDelay=0\n")
file(COPY ${SCRIPT} ${CMAKE_CURRENT_LIST_DIR}/PlayerHelpers.lua DESTINATION ${game}/data/lua/probe)

set(map data/maps/samplecity/samplecity.ini)
file(READ ${game}/${map} ini)
string(REGEX MATCH "\nSimulationSteps=[0-9]+" presim "\n${ini}")
string(REGEX REPLACE "\nSimulationSteps=" "" presim "${presim}")
if(presim STREQUAL "")
  set(presim 300)
endif()
if(ini MATCHES "\nWorldScript=")
  message(FATAL_ERROR "${map} has a world script of its own, which this run would replace")
endif()
file(WRITE ${game}/data/lua/probe/firstminute.lua
     "first_presim = ${presim}\nvx.include(\"data/lua/probe/PlayerHelpers.lua\")\nvx.include(\"data/lua/probe/FirstMinute.lua\")\nfirstminute()\n")
string(REPLACE "[Logic]\n" "[Logic]\nWorldScript=data/lua/probe/firstminute.lua\n" ini "${ini}")
set(copy data/maps/samplecity/samplecity_firstminute.ini)
file(WRITE ${game}/${copy} "${ini}")
# 60 s of game time for the first business, and about a minute more for the
# walk home from the shop round the blocks between.
set(steps 2400)
if(STEPS)
  set(steps ${STEPS})
endif()
file(WRITE ${game}/data/lua/dev/instantstart.lua "vx.consolecommand(\"game.skirmish ${copy} ${steps}\")\n")

execute_process(COMMAND ${game}/tarnwick
                WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE code
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                TIMEOUT 300)
set(log "")
if(EXISTS ${game}/console.log)
  file(READ ${game}/console.log log)
endif()
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "exit code ${code}\n${log}\n${err}")
endif()
foreach(bad "did not load" "ERROR AT GAMESTART" "out of sync" "Lua runtime error" "not found")
  string(FIND "${log}" "${bad}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "\"${bad}\" in:\n${log}")
  endif()
endforeach()
string(REGEX MATCHALL "FIRST [A-Z]+[^\n]*" stages "${log}")
string(REPLACE ";" "\n" shown "${stages}")
message(STATUS "${shown}")
string(REGEX MATCH "FIRST START [0-9]+" started "${log}")
if(started STREQUAL "")
  message(FATAL_ERROR "the run never got past the pre-simulation:\n${log}")
endif()
string(REGEX MATCH "FIRST HIRED [0-9]+ [0-9]+ [0-9]+" hired "${log}")
if(hired STREQUAL "")
  message(FATAL_ERROR "the capo hired nobody at the safehouse's table:\n${shown}\n${log}")
endif()
string(REGEX MATCH "FIRST BUSINESS [0-9]+ (extorted|owned)" business "${log}")
if(business STREQUAL "")
  message(FATAL_ERROR "no shop pays the family or is its own:\n${shown}\n${log}")
endif()
string(REPLACE " " ";" words "${business}")
list(GET words 2 seconds)
if(seconds GREATER 60)
  message(FATAL_ERROR "the first business took ${seconds} s of game time, more than a minute:\n${shown}")
endif()
# The right-click from the shop came from beyond the reach of a hire on the
# spot, and the capo hired the man when he got home.
string(REGEX MATCH "FIRST FROMAFAR [0-9]+ [0-9]+" afar "${log}")
if(afar STREQUAL "")
  message(FATAL_ERROR "no recruit waited at home to be clicked from the shop:\n${shown}")
endif()
string(REPLACE " " ";" words "${afar}")
list(GET words 3 away)
if(away LESS 11)
  message(FATAL_ERROR "the capo stood ${away} from the recruit when he clicked, near enough to hire there:\n${shown}")
endif()
string(REGEX MATCH "FIRST AFARHIRED [0-9]+ [0-9]+ [0-9]+" afarhired "${log}")
if(afarhired STREQUAL "")
  message(FATAL_ERROR "one right-click from afar hired nobody:\n${shown}\n${log}")
endif()
file(REMOVE_RECURSE ${WORK})
