# Runs the real program headless in a game folder of its own, one start after
# the other (the single-instance lock): a normal start must run its start-up
# script and quit properly; an editor start must fail without the closing line.
#
# cmake -DGAME_DIR=<build/game> -DWORK=<scratch folder> -P TarnwickHeadlessRun.cmake

if(NOT GAME_DIR OR NOT WORK)
  message(FATAL_ERROR "GAME_DIR and WORK are required")
endif()

set(game ${WORK}/game)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${GAME_DIR}/ DESTINATION ${game})
file(WRITE ${game}/config/system.ini "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n")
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
  file(READ ${game}/console.log log)
  set(log "${log}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_in text what)
  string(FIND "${text}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${what}\" in:\n${text}")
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

# The editor is not part of this program yet: its launcher fails.
file(REMOVE ${game}/console.log)
run_program(1 -Editor)
expect_in("${log}" "Error Initializing EditorLauncher\n")
string(FIND "${log}" "TARNWICK quit properly!" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "a failed start wrote the closing line:\n${log}")
endif()
