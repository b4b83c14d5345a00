# tw_add_layer(NAME DIR): a static library of every .cpp under DIR.
# Sources are picked up by folder so that adding a class never means editing a list.
function(tw_add_layer name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    set(empty ${CMAKE_BINARY_DIR}/empty_${name}.cpp)
    file(WRITE ${empty} "// this layer has no sources yet\n")
    set(srcs ${empty})
  endif()
  add_library(${name} STATIC ${srcs})
endfunction()

# tw_add_test_suite(NAME DIR [RESOURCE_LOCK lock]): one test executable for a
# subsystem's tests under tests/DIR, run by CTest from a scratch folder of its own.
function(tw_add_test_suite name dir)
  cmake_parse_arguments(ARG "" "" "RESOURCE_LOCK" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_link_libraries(${name} PRIVATE tw_test_support tw_all GTest::gtest GTest::gmock)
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
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "TARNWICK_HEADLESS=1;ALSOFT_DRIVERS=null;TARNWICK_LOCK_DIR=${work}/lock;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
    TIMEOUT 900)
  if(ARG_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
endfunction()
