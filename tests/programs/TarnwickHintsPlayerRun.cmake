# The player who does what the hints say (tests/programs/HintsPlayer.lua),
# played by the real program headless on a copy of a shipped skirmish map
# seated for two families, the second a computer family of the lowest level
# (the level's settings file named by the copy's [AIPlayers] Modifiers, as
# the lobby's level choice names it). Within the steps played the player must
# have hired, held a shop and sent his men out, and his boss must stand: the
# game has not ended in his loss. Its end, when it comes, must be his win,
# with the computer family's boss fallen.
#
# cmake -DGAME_DIR=<build/game> -DWORK=<scratch folder> -DSCRIPTS=<tests/programs>
#       -DMAP=<data/maps/...ini> [-DSTEPS=<n>] -P TarnwickHintsPlayerRun.cmake

if(NOT GAME_DIR OR NOT WORK OR NOT SCRIPTS OR NOT MAP)
  message(FATAL_ERROR "GAME_DIR, WORK, SCRIPTS and MAP are required")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/HeadlessGameFolder.cmake)
make_headless_game_folder()
# The lobby's fixed seed instead of the clock's.
file(APPEND ${game}/config/rk.ini "\n[UI]\nDev=1\n[Server]\nRandomRandom=0\n")
file(WRITE ${game}/config/user.ini "[Startup]\nInstantStart=1\nSplashDelay=0\n")
file(COPY ${SCRIPTS}/HintsPlayer.lua ${SCRIPTS}/PlayerHelpers.lua DESTINATION ${game}/data/lua/probe)

file(READ ${game}/${MAP} ini)
string(REGEX MATCH "\nSimulationSteps=[0-9]+" presim "\n${ini}")
string(REGEX REPLACE "\nSimulationSteps=" "" presim "${presim}")
if(presim STREQUAL "")
  set(presim 300)
endif()
if(ini MATCHES "\nWorldScript=" OR ini MATCHES "\\[AIPlayers\\]")
  message(FATAL_ERROR "${MAP} has a world script or computer settings of its own, which this run would replace")
endif()
file(WRITE ${game}/data/lua/probe/hints.lua
     "hints_presim = ${presim}\nvx.include(\"data/lua/probe/PlayerHelpers.lua\")\nvx.include(\"data/lua/probe/HintsPlayer.lua\")\nhintsplayer()\n")
string(REPLACE "[Logic]\n" "[Logic]\nWorldScript=data/lua/probe/hints.lua\n" ini "${ini}")
string(REGEX REPLACE "\nNumPlayers=[0-9]+" "\nNumPlayers=2" ini "${ini}")
string(APPEND ini "\n[AIPlayers]\nModifiers=data/text/aisettings/mp_weak.ini\n")
set(copy ${MAP}.hints.ini)
file(WRITE ${game}/${copy} "${ini}")
# Two and a half minutes of game time.
set(steps 2350)
if(STEPS)
  set(steps ${STEPS})
endif()
file(WRITE ${game}/data/lua/dev/instantstart.lua "vx.consolecommand(\"game.skirmish ${copy} ${steps}\")\n")

execute_process(COMMAND ${game}/tarnwick
                WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE code
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                TIMEOUT 420)
set(log "")
if(EXISTS ${game}/console.log)
  file(READ ${game}/console.log log)
endif()
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "exit code ${code}\n${log}\n${err}")
endif()
foreach(bad "did not load" "ERROR AT GAMESTART" "out of sync" "Lua runtime error" "not found" "YOU DIED!"
            "YOU LOST YOUR MAIN SAFEHOUSE!")
  string(FIND "${log}" "${bad}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "\"${bad}\" in:\n${log}")
  endif()
endforeach()
string(REGEX MATCHALL "HINTS [A-Z]+[^\n]*" stages "${log}")
string(REPLACE ";" "\n" shown "${stages}")
message(STATUS "${shown}")
foreach(stage START HIRED HELD STRIKE)
  string(REGEX MATCH "HINTS ${stage} [0-9]+" found "${log}")
  if(found STREQUAL "")
    message(FATAL_ERROR "the player never reached ${stage}:\n${shown}\n${log}")
  endif()
endforeach()
# The run ends at its step count, or sooner with the game, which the
# player then won.
string(FIND "${log}" "the game ended after" ended)
if(NOT ended EQUAL -1)
  # The computer family's boss fell ("<its name> was killed by <whoever>!");
  # the player's own fall is refused above.
  string(REGEX MATCH "Computer was killed by [^\n]*" fall "${log}")
  if(fall STREQUAL "")
    message(FATAL_ERROR "the game ended without the computer family's boss falling:\n${shown}\n${log}")
  endif()
  message(STATUS "the player won: ${fall}")
else()
  expect_in("${log}" "steps played past the pre-simulation, quitting")
endif()
file(REMOVE_RECURSE ${WORK})
