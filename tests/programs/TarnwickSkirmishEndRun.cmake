# Runs the real program headless on a custom map (a copy of the Quayside under
# Custom/, as a map made in the editor lies) with a step count far beyond the
# game: a while into the game the player's boss falls, the rival family wins,
# and the counted run must end with the game, exit 0, instead of waiting for
# steps the ended world never takes.
#
# cmake -DGAME_DIR=<build/game> -DWORK=<scratch folder> -P TarnwickSkirmishEndRun.cmake

if(NOT GAME_DIR OR NOT WORK)
  message(FATAL_ERROR "GAME_DIR and WORK are required")
endif()
set(steps 100000)
set(falls 360)

include(${CMAKE_CURRENT_LIST_DIR}/HeadlessGameFolder.cmake)
make_headless_game_folder()
file(APPEND ${game}/config/rk.ini "\n[UI]\nDev=1\n")
file(WRITE ${game}/config/user.ini "[Startup]\nInstantStart=1\nSplashDelay=0\n")
file(REMOVE ${game}/console.log)

# The custom map: the Quayside's ini with a set-up of its own, the usual start
# and then the boss's fall.
file(READ ${game}/data/maps/quayside/quayside.ini map)
string(REPLACE "Setup=data/lua/mapsetup/stdsetup.lua" "Setup=Custom/ending/setup.lua" custom "${map}")
if(custom STREQUAL map)
  message(FATAL_ERROR "the Quayside names no standard set-up:\n${map}")
endif()
file(WRITE ${game}/Custom/ending/map.ini "${custom}")
file(READ ${game}/data/lua/mapsetup/stdsetup.lua setup)
file(WRITE ${game}/Custom/ending/setup.lua
     "${setup}\nrk.startdeterministicscript(\"Custom/ending/fall.lua\")\n")
file(WRITE ${game}/Custom/ending/fall.lua
     "while rk.gettimestep() < ${falls} do\n  vx.wait()\nend\n"
     "local families = family.getfamilies()\n"
     "charactercmd.damage(family.getcapo(families[0]), 100000)\n")
file(WRITE ${game}/data/lua/dev/instantstart.lua
     "vx.consolecommand(\"game.skirmish Custom/ending/map.ini ${steps}\")\n")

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
expect_in("${log}" "Loading 90%\n")
expect_in("${log}" "TARNWICK quit properly! \n")
# The game ended soon after the fall: the rival's win is 3 s of game time
# old some 50 steps later.
string(REGEX MATCH "Game::Run\\(\\): the game ended after ([0-9]+) steps past the pre-simulation, quitting\n" ended "${log}")
if(NOT ended)
  message(FATAL_ERROR "the counted run did not end with its game:\n${log}")
endif()
if(CMAKE_MATCH_1 LESS 50 OR CMAKE_MATCH_1 GREATER 400)
  message(FATAL_ERROR "the game ended ${CMAKE_MATCH_1} steps past the pre-simulation, not soon after the boss fell:\n${log}")
endif()
