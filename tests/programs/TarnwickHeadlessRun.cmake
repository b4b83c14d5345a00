# Runs the real program headless in a game folder of its own, one start after
# the other (the single-instance lock): a normal start must run its start-up
# script and quit properly; starts that fail (a system.ini that
# chooses no renderer, a missing or empty data folder) must exit non-zero
# without the closing line and say on standard error what to mend; the editor
# starts and quits from its script, and fails without its loading screen; a
# console log that cannot be written is said once.
#
# cmake -DGAME_DIR=<build/game> -DWORK=<scratch folder> -P TarnwickHeadlessRun.cmake

if(NOT GAME_DIR OR NOT WORK)
  message(FATAL_ERROR "GAME_DIR and WORK are required")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/HeadlessGameFolder.cmake)
make_headless_game_folder()
file(WRITE ${game}/config/rk.ini "[UI]\nDev=1\n")
file(WRITE ${game}/startup.vxscript "console.echo startup script ran\nsys.quit\n")
file(REMOVE ${game}/console.log)

function(run_program expected_code)
  execute_process(COMMAND ${game}/tarnwick ${ARGN}
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE code
                  OUTPUT_VARIABLE out
                  ERROR_VARIABLE err
                  TIMEOUT 120)
  if(NOT code STREQUAL "${expected_code}")
    message(FATAL_ERROR "tarnwick ${ARGN}: exit code ${code}, expected ${expected_code}\n${out}\n${err}")
  endif()
  set(log "")
  if(EXISTS ${game}/console.log AND NOT IS_DIRECTORY ${game}/console.log)
    file(READ ${game}/console.log log)
  endif()
  set(log "${log}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_no_closing_line what)
  string(FIND "${log}" "TARNWICK quit properly!" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${what} wrote the closing line:\n${log}")
  endif()
endfunction()


# A normal start, from another folder: the program moves to its own.
run_program(0)
expect_in("${log}" "===== Console::Initialize() =====\n")
expect_in("${log}" "Renderer found: Null renderer (no output)\n")
expect_in("${log}" "Welcome to Tarnwick 1.4.0\n")
expect_in("${log}" "\nstartup script ran\n")
expect_in("${out}" "Welcome to Tarnwick 1.4.0\n")
string(LENGTH "${log}" length)
set(closing "TARNWICK quit properly! \n")
string(LENGTH "${closing}" closing_length)
math(EXPR tail_at "${length} - ${closing_length}")
string(SUBSTRING "${log}" ${tail_at} -1 tail)
if(NOT tail STREQUAL closing)
  message(FATAL_ERROR "the last line of console.log is not the closing line:\n${log}")
endif()
file(STRINGS ${game}/config/system.ini exited REGEX "^ExitedProperly *=")
if(NOT exited MATCHES "^ExitedProperly *= *1$")
  message(FATAL_ERROR "config/system.ini has ${exited}")
endif()

# The map editor: its start-up script runs, and a quit from it ends the
# editor's loop properly.
file(WRITE ${game}/editor.vxscript "console.echo editor script ran\nsys.quit\n")
file(REMOVE ${game}/console.log)
run_program(0 -Editor)
expect_in("${log}" "\neditor script ran\n")
expect_in("${log}" "TARNWICK quit properly! \n")

# Without a sound device the start says once that sound is off, and the
# samples it then cannot load are not blamed one by one.
file(REMOVE ${game}/console.log)
execute_process(COMMAND ${CMAKE_COMMAND} -E env ALSOFT_DRIVERS=no-such-driver ${game}/tarnwick
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
file(READ ${game}/console.log log)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "a start without sound ended with ${code}:\n${log}")
endif()
expect_in("${log}" "System::Initialize(): sound is off, the game runs silent\n")
foreach(blame "Error loading weapon sound" "Error loading UI sound")
  string(FIND "${log}" "${blame}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "a start without sound blames its samples:\n${log}")
  endif()
endforeach()

# A map named on the command line is the editor's to open: a missing one is
# said and the editor runs on its new map.
file(REMOVE ${game}/console.log)
run_program(0 ${WORK}/no-such-town.kvl)
expect_in("${log}" "\neditor script ran\n")
expect_in("${log}" "ERROR: File not found!!\n")

# Help, the version and a refused command line answer on the terminal without
# starting the engine: no console log, no window.
file(REMOVE ${game}/console.log)
run_program(0 --help)
expect_in("${out}" "Usage: tarnwick [-reset] [-editor | MAP.kvl]\n")
expect_in("${out}" "--version")
run_program(0 --version)
if(NOT out STREQUAL "Tarnwick 1.4.0\n")
  message(FATAL_ERROR "--version printed [${out}]")
endif()
run_program(2 --frobnicate)
expect_in("${err}" "tarnwick: unknown option --frobnicate\nUsage: tarnwick")
run_program(2 -resetting)
expect_in("${err}" "tarnwick: unknown option -resetting\n")
run_program(2 notes.txt)
expect_in("${err}" "tarnwick: not a map file (.kvl): notes.txt\n")
if(EXISTS ${game}/console.log)
  message(FATAL_ERROR "a start that only answers on the terminal wrote console.log")
endif()

# Without the loading screen's backdrop the editor's launcher fails.
file(RENAME ${game}/data/user_interface/menu/bg.dds ${WORK}/bg.dds.away)
file(REMOVE ${game}/console.log)
run_program(1 -Editor)
expect_in("${log}" "Error Initializing EditorLauncher\n")
expect_no_closing_line("the editor's failed start")
expect_in("${err}" "TARNWICK could not start: the map editor's launcher failed.\n")
file(RENAME ${WORK}/bg.dds.away ${game}/data/user_interface/menu/bg.dds)
file(REMOVE ${game}/editor.vxscript)

# A system.ini that names no module: of two modules nobody can choose headless.
string(ASCII 1 255 junk)
file(WRITE ${game}/config/system.ini "${junk}[Renderer garbage\n==\n")
file(REMOVE ${game}/console.log)
run_program(1)
expect_in("${err}" "No display to choose on: cancelled.\n")
expect_in("${err}" "TARNWICK could not start: no renderer module could be chosen or started.\n")
expect_in("${err}" "section [RendererFactory], key UsedRendererDLL (the modules here: Renderers\\RendererNull.so, Renderers\\RendererOGL.so)")
expect_in("${err}" "or start TARNWICK with -reset")
expect_no_closing_line("a start without a renderer")
file(WRITE ${game}/config/system.ini "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n")

# Without its data folder, and with an empty one, the folder is named.
file(RENAME ${game}/data ${WORK}/data.away)
run_program(1)
expect_in("${err}" "Launcher::Init(): the data folder ${game}/data is missing; ")
expect_in("${err}" "TARNWICK could not start: the launcher failed to load the game.\n")
expect_no_closing_line("a start without data")
file(MAKE_DIRECTORY ${game}/data/fonts)
run_program(1)
expect_in("${err}" "Launcher::Init(): the data folder ${game}/data is empty; ")
expect_no_closing_line("a start with an empty data folder")
file(REMOVE_RECURSE ${game}/data)
file(RENAME ${WORK}/data.away ${game}/data)

# A console log that cannot be written (a folder in its place): the run goes
# on and says so once.
file(REMOVE ${game}/console.log)
file(MAKE_DIRECTORY ${game}/console.log)
run_program(0)
expect_in("${out}" "startup script ran\n")
set(unwritable "cannot write console.log in ${game} (")
expect_in("${err}" "Console::Console(): ${unwritable}")
string(REPLACE "${unwritable}" "" rest "${err}")
string(LENGTH "${err}" err_length)
string(LENGTH "${rest}" rest_length)
string(LENGTH "${unwritable}" unwritable_length)
math(EXPR said "(${err_length} - ${rest_length}) / ${unwritable_length}")
if(NOT said EQUAL 1)
  message(FATAL_ERROR "the unwritable console log was reported ${said} times:\n${err}")
endif()
file(REMOVE_RECURSE ${game}/console.log)
