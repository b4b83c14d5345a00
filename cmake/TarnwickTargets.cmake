# Every header is included by its path from the source root ("engine/core/File.h"),
# yet no target has the source root on its include path: each folder gets an
# include root of its own that holds that folder alone, so a target finds
# exactly the headers of the folders whose roots it was given, and an include
# that climbs to a higher layer fails to compile.
#
# tw_include_root(DIR OUT): sets OUT to DIR's include root, a folder in the build
# tree with a link named DIR to the source folder.
function(tw_include_root dir out)
  set(root ${CMAKE_BINARY_DIR}/include/${dir})
  set(target "")
  if(IS_SYMLINK ${root}/${dir})
    file(READ_SYMLINK ${root}/${dir} target)
  endif()
  if(NOT target STREQUAL "${CMAKE_SOURCE_DIR}/${dir}")
    file(REMOVE ${root}/${dir})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# tw_add_layer(NAME DIR [BELOW LOWER]): a static library of every .cpp under DIR.
# Sources are picked up by folder so that adding a class never means editing a
# list. It sees its own headers and, through LOWER, those of the layers below;
# its headers include theirs, so what uses the layer sees them too.
function(tw_add_layer name dir)
  cmake_parse_arguments(ARG "" "BELOW" "" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    set(empty ${CMAKE_BINARY_DIR}/empty_${name}.cpp)
    file(WRITE ${empty} "// this layer has no sources yet\n")
    set(srcs ${empty})
  endif()
  add_library(${name} STATIC ${srcs})
  tw_include_root(${dir} root)
  target_include_directories(${name} PUBLIC ${root})
  if(ARG_BELOW)
    target_link_libraries(${name} PUBLIC ${ARG_BELOW})
  endif()
  add_dependencies(${name} tw_check_layers)
endfunction()

# tw_add_layer_check(): checks every include against the layers (what include
# paths cannot catch: see tools/check-layers.sh) before any layer compiles, and
# again whenever a source or header changes.
function(tw_add_layer_check)
  set(patterns)
  foreach(dir platform engine game ui editor app renderers programs tools tests bench fuzz)
    foreach(ext cpp c h hpp inl)
      list(APPEND patterns ${CMAKE_SOURCE_DIR}/${dir}/*.${ext})
    endforeach()
  endforeach()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check-layers.sh ${CMAKE_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/check-layers.sh ${files}
    COMMENT "Checking that every include stays within its layer")
  add_custom_target(tw_check_layers DEPENDS ${stamp})
endfunction()

# The first port of a query range of its own for each test run: a test that
# announces a game on 127.0.0.1 would otherwise be found by the network search
# of another suite CTest runs at the same time.
function(tw_next_query_port out)
  get_property(count GLOBAL PROPERTY TW_QUERY_PORT_COUNT)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR port "20000 + 101 * ${count}")
  math(EXPR count "${count} + 1")
  set_property(GLOBAL PROPERTY TW_QUERY_PORT_COUNT ${count})
  set(${out} ${port} PARENT_SCOPE)
endfunction()

# tw_add_test_suite(NAME DIR LAYER lib [LIBS ...] [RESOURCE_LOCK lock]): one test
# executable for a subsystem's tests under tests/DIR, run by CTest from a
# scratch folder of its own. It links the layer it tests (and so sees that
# layer's headers and those below, never a higher layer's), the test support
# and whatever else its tests use themselves (LIBS).
function(tw_add_test_suite name dir)
  cmake_parse_arguments(ARG "" "LAYER;RESOURCE_LOCK" "LIBS" ${ARGN})
  if(NOT ARG_LAYER)
    message(FATAL_ERROR "tw_add_test_suite(${name}): LAYER is required")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
  set(support tw_test_support)
  if(NOT ARG_LAYER STREQUAL "tw_platform")
    set(support tw_test_renderer_support tw_module_headers)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LAYER} ${support} ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TARNWICK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TARNWICK_GAME_DIR="${TARNWICK_GAME_DIR}"
    TARNWICK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Renderer modules loaded by a test call back into the executable.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(${name} tw_runtime)
  set(work ${CMAKE_BINARY_DIR}/testwork/${name})
  file(MAKE_DIRECTORY ${work})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${work})
  tw_next_query_port(query_port)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "TARNWICK_HEADLESS=1;ALSOFT_DRIVERS=null;TARNWICK_LOCK_DIR=${work}/lock;TARNWICK_DISCOVERY_ADDRESS=127.0.0.1;TARNWICK_QUERY_PORT=${query_port};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
    TIMEOUT 900)
  if(ARG_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
endfunction()
