# Compiles scratch files with the very flags the build gives each layer's own
# sources (from compile_commands.json): one that includes a header of its own
# layer or one below must compile; one that includes a higher layer's header,
# or a header that only platform/ may see, must fail for want of that header.
#
# cmake -DSOURCE_DIR=<source tree> -DBINARY_DIR=<build tree> -DWORK=<scratch folder> -P LayerIncludes.cmake

if(NOT SOURCE_DIR OR NOT BINARY_DIR OR NOT WORK)
  message(FATAL_ERROR "SOURCE_DIR, BINARY_DIR and WORK are required")
endif()
set(database ${BINARY_DIR}/compile_commands.json)
if(NOT EXISTS ${database})
  message(FATAL_ERROR "${database} not found: the build writes it (CMAKE_EXPORT_COMPILE_COMMANDS)")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# The compile command, as a list of arguments, of the first source under
# SOURCE_DIR/<folder>/, with its source and its outputs taken out.
file(READ ${database} database_text)
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" source_pattern "${SOURCE_DIR}")
function(command_for folder out)
  if(NOT database_text MATCHES
     "\"command\": \"([^\n]*)\",\n[ \t]*\"file\": \"${source_pattern}/${folder}/[^\"\n]*\\.cpp\"")
    message(FATAL_ERROR "no source under ${folder}/ in ${database}")
  endif()
  set(command "${CMAKE_MATCH_1}")
  string(REPLACE "\\\"" "\"" command "${command}")
  string(REPLACE "\\\\" "\\" command "${command}")
  separate_arguments(args UNIX_COMMAND "${command}")
  set(kept "")
  set(skip FALSE)
  foreach(arg IN LISTS args)
    if(skip)
      set(skip FALSE)
    elseif(arg MATCHES "^-(o|c|MT|MF|MQ)$")
      set(skip TRUE)
    elseif(arg STREQUAL "-MD" OR arg STREQUAL "-MMD")
    elseif(NOT kept AND arg MATCHES "ccache$")
    else()
      list(APPEND kept "${arg}")
    endif()
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

set(failures 0)
set(case 0)
# expect_include(FOLDER INCLUDE COMPILES|FAILS)
function(expect_include folder include expected)
  math(EXPR n "${case} + 1")
  set(case ${n} PARENT_SCOPE)
  command_for(${folder} command)
  set(scratch ${WORK}/case${n}.cpp)
  file(WRITE ${scratch} "#include ${include}\nint main() { return 0; }\n")
  execute_process(COMMAND ${command} -fsyntax-only ${scratch}
                  WORKING_DIRECTORY ${BINARY_DIR}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[<>\"]" "" header "${include}")
  if(expected STREQUAL "COMPILES" AND NOT code EQUAL 0)
    message(SEND_ERROR "${folder}/: #include ${include} should compile but did not:\n${err}")
    math(EXPR f "${failures} + 1")
    set(failures ${f} PARENT_SCOPE)
  elseif(expected STREQUAL "FAILS" AND (code EQUAL 0 OR NOT err MATCHES "${header}"))
    message(SEND_ERROR "${folder}/: #include ${include} should fail for want of ${header}, but: exit ${code}\n${err}")
    math(EXPR f "${failures} + 1")
    set(failures ${f} PARENT_SCOPE)
  else()
    message(STATUS "${folder}/: #include ${include} ${expected}")
  endif()
endfunction()

# The lowest layer sees its own headers and its third-party libraries.
expect_include(platform "\"platform/os/Folders.h\"" COMPILES)
expect_include(platform "<SDL.h>" COMPILES)
expect_include(platform "\"engine/core/VXMath.h\"" FAILS)
# Each higher layer sees what is below it and nothing above, nor SDL.
expect_include(engine "\"platform/os/Folders.h\"" COMPILES)
expect_include(engine "\"engine/core/VXMath.h\"" COMPILES)
expect_include(engine "\"game/sim/World.h\"" FAILS)
expect_include(engine "<SDL.h>" FAILS)
expect_include(game "\"engine/core/VXMath.h\"" COMPILES)
expect_include(game "\"ui/frontend/PrePlayLoop.h\"" FAILS)
expect_include(game "<SDL.h>" FAILS)
expect_include(ui "\"game/sim/World.h\"" COMPILES)
expect_include(ui "\"editor/VisibilityCalculator.h\"" FAILS)
expect_include(editor "\"app/GameMain.h\"" FAILS)
expect_include(app "\"editor/EditorDocument.h\"" COMPILES)
# A layer's tests stand where the layer stands.
expect_include(tests/engine "\"engine/core/VXMath.h\"" COMPILES)
expect_include(tests/engine "\"game/sim/World.h\"" FAILS)
expect_include(tests/game "\"ui/frontend/PrePlayLoop.h\"" FAILS)
# The renderer modules see the engine but not the game.
expect_include(renderers "\"engine/core/VXMath.h\"" COMPILES)
expect_include(renderers "\"game/sim/World.h\"" FAILS)

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${case} include cases went the wrong way")
endif()
message(STATUS "all ${case} include cases went the expected way")
