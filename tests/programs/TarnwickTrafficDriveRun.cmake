# Runs the real program headless on shipped skirmish maps, one after the
# other, with a world script that only watches the city's traffic
# (tests/programs/trafficdrive/trafficdrive.lua), started by the city's usual
# set-up script; the computer families sit still, so every car is the
# city's own. The shipped cities' streets all run out at their edges, where a
# car leaves the city and the traffic brings another in. Over the steps
# played, at least 50 % of the cars judged (those that left, and those in the
# city for 500 steps) must have driven more than 20 units, some car must have
# driven more than 60, at least 80 % of the cars that left for good or were
# in the city for 500 steps must have driven more than 100 units in all (a
# car that drives out at an edge and comes back in at its street's other end
# still counting as one), no car may stand off the road tiles and no two cars
# may stand in one another, and no car may stand in one spot for 1,500 steps
# (a car stood for good is towed away long before). Every 1,000 steps the city must hold as many cars
# as the map's NumVehicles asks for: cars that drive out at an edge come back
# in, and none is lost.
#
# cmake -DGAME_DIR=<build/game> -DWORK=<scratch folder> -DSCRIPTS=<tests/programs/trafficdrive>
#       -DMAPS=<ini;ini...> [-DSTEPS=<steps past the pre-simulation>] -P TarnwickTrafficDriveRun.cmake

if(NOT GAME_DIR OR NOT WORK OR NOT SCRIPTS OR NOT MAPS)
  message(FATAL_ERROR "GAME_DIR, WORK, SCRIPTS and MAPS are required")
endif()
if(NOT STEPS)
  set(steps 3000)
else()
  set(steps ${STEPS})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/HeadlessGameFolder.cmake)
make_headless_game_folder()
file(APPEND ${game}/config/rk.ini "\n[UI]\nDev=1\n[Server]\nRandomRandom=0\n")
file(WRITE ${game}/config/user.ini "[Startup]\nInstantStart=1\nSplashDelay=0\n")
file(COPY ${SCRIPTS}/trafficdrive.lua DESTINATION ${game}/data/lua)

set(setup ${game}/data/lua/mapsetup/stdsetup.lua)
if(NOT EXISTS ${setup})
  message(FATAL_ERROR "the shipped set-up script is missing: ${setup}")
endif()
file(APPEND ${setup} "\nrk.startdeterministicscript(\"data/lua/trafficdrive.lua\")\n")

foreach(map IN LISTS MAPS)
  if(NOT EXISTS ${game}/${map})
    message(FATAL_ERROR "${map} is not shipped")
  endif()
  file(READ ${game}/${map} ini)
  get_filename_component(dir ${map} DIRECTORY)
  get_filename_component(name ${map} NAME_WE)
  set(copy ${dir}/${name}_traffic.ini)
  file(WRITE ${game}/${copy} "${ini}\n[AIPlayers]\nDisabled=1\n")
  file(WRITE ${game}/data/lua/dev/instantstart.lua "vx.consolecommand(\"game.skirmish ${copy} ${steps}\")\n")
  file(REMOVE ${game}/console.log)

  execute_process(COMMAND ${game}/tarnwick
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE code
                  OUTPUT_VARIABLE out
                  ERROR_VARIABLE err
                  TIMEOUT 900)
  set(log "")
  if(EXISTS ${game}/console.log)
    file(READ ${game}/console.log log)
  endif()
  if(NOT code STREQUAL "0")
    message(FATAL_ERROR "${map}: exit code ${code}\n${log}\n${err}")
  endif()
  expect_in("${log}" "Game::Run(): ${steps} steps played past the pre-simulation, quitting\n")
  foreach(bad "Lua runtime error" "out of sync")
    string(FIND "${log}" "${bad}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${map}: \"${bad}\" in:\n${log}")
    endif()
  endforeach()

  string(REGEX MATCH "\nNumVehicles=([0-9]+)" wanted_cars "${ini}")
  if(wanted_cars STREQUAL "")
    message(FATAL_ERROR "${map} does not say how many cars its city holds")
  endif()
  set(wanted_cars ${CMAKE_MATCH_1})
  string(REGEX MATCHALL "TRAFFICCOUNT [0-9]+ [0-9]+" counts "${log}")
  math(EXPR wanted_counts "${steps} / 1000")
  list(LENGTH counts count)
  if(count LESS wanted_counts)
    message(FATAL_ERROR "${map}: the watch counted the cars ${count} times, wanted ${wanted_counts}:\n${log}")
  endif()
  foreach(line IN LISTS counts)
    string(REPLACE " " ";" words "${line}")
    list(GET words 2 seen_cars)
    if(NOT seen_cars EQUAL wanted_cars)
      message(FATAL_ERROR "${map}: ${line}, the map asks for ${wanted_cars} cars:\n${counts}")
    endif()
  endforeach()
  message(STATUS "${map}: ${counts}")

  string(REGEX MATCHALL "TRAFFICDRIVE [0-9]+ CARS [0-9]+ MOVED [0-9]+ LONGEST [0-9]+ OFFROAD [0-9]+ OVERLAP [0-9]+"
         reports "${log}")
  list(LENGTH reports count)
  if(count LESS 10)
    message(FATAL_ERROR "${map}: the watch reported ${count} times:\n${log}")
  endif()
  list(GET reports -1 last)
  string(REPLACE " " ";" words "${last}")
  list(GET words 1 step)
  list(GET words 3 cars)
  list(GET words 5 moved)
  list(GET words 7 longest)
  list(GET words 9 offroad)
  list(GET words 11 overlap)
  message(STATUS "${map}: ${last}")
  string(REGEX MATCHALL "TRAFFICFAR [0-9]+ CARS [0-9]+ OVER100 [0-9]+" far "${log}")
  message(STATUS "${map}: ${far}")
  if(NOT far)
    message(FATAL_ERROR "${map}: the watch never said how far the cars drove in all:\n${log}")
  endif()
  list(GET far -1 lastfar)
  string(REPLACE " " ";" words "${lastfar}")
  list(GET words 3 farcars)
  list(GET words 5 over)
  math(EXPR farwanted "(${farcars} * 8 + 9) / 10")
  if(farcars LESS 4 OR over LESS farwanted)
    message(FATAL_ERROR "${map}: ${over} of ${farcars} cars drove more than 100 units in all, wanted ${farwanted}:\n${far}")
  endif()
  if(cars LESS 6)
    message(FATAL_ERROR "${map}: only ${cars} cars judged by step ${step}:\n${last}")
  endif()
  math(EXPR wanted "(${cars} * 5 + 9) / 10")
  if(moved LESS wanted)
    message(FATAL_ERROR "${map}: ${moved} of ${cars} cars drove more than 20 units by step ${step}, wanted ${wanted}:\n${reports}")
  endif()
  if(longest LESS 60)
    message(FATAL_ERROR "${map}: no car drove more than 60 units by step ${step}:\n${reports}")
  endif()
  if(NOT offroad EQUAL 0)
    string(REGEX MATCHALL "TRAFFICOFFROAD [^\n]*" where "${log}")
    message(FATAL_ERROR "${map}: a car stood off the road ${offroad} times:\n${where}")
  endif()
  string(REGEX MATCHALL "TRAFFICSTUCK [^\n]*" stuck "${log}")
  if(stuck)
    message(FATAL_ERROR "${map}: a car stood in one spot for 1,500 steps:\n${stuck}")
  endif()
  if(NOT overlap EQUAL 0)
    string(REGEX MATCHALL "TRAFFICOVERLAP [^\n]*" where "${log}")
    message(FATAL_ERROR "${map}: two cars stood in one another ${overlap} times:\n${where}")
  endif()
endforeach()
