# Helpers shared by every folder: a library is the sources of its folder
# (globbed, so that adding a unit needs no edit here), a test executable is
# the tests of its folder.

# tallyo_library(<name> <folder> [DEPS <libs...>])
# Sources are <folder>/*.cpp (not recursive); the include root is the
# project's top folder, so headers are included as "platform/rtl/Format.h".
function(tallyo_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# tallyo_test(<name> <folder> [RECURSE] [MAIN <source>] [DEPS <libs...>] [LABELS <labels...>]
#             [SLOW <tests...>])
# One GoogleTest executable per test folder (with RECURSE, its sub-folders
# too); each test case becomes a CTest test, discovered when the tests run
# (not at build time). The SLOW tests (full names, Suite.Case) have "-slow"
# added to their label: `ctest -LE slow` leaves them out, `ctest -L slow`
# runs them apart.
include(GoogleTest)
function(tallyo_test name folder)
  cmake_parse_arguments(ARG "RECURSE" "MAIN" "DEPS;LABELS;SLOW" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  endif()
  add_executable(${name} ${srcs} ${ARG_MAIN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(ARG_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock Threads::Threads)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock Threads::Threads)
  endif()
  # Discovered tests take one label: several are joined by "-", and
  # `ctest -L` matches by regular expression, so "-L ui" finds "platform-ui".
  string(JOIN "-" labels ${ARG_LABELS})
  if(ARG_SLOW)
    # Two discoveries over one executable: the slow tests, then the rest. A
    # slow test renamed falls into the rest, so no test stops running.
    string(JOIN ":" slowFilter ${ARG_SLOW})
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "${slowFilter}"
      TEST_LIST ${name}_SLOW_TESTS
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS "${labels}-slow" TIMEOUT 600)
    set(rest TEST_FILTER "-${slowFilter}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    ${rest}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${labels}" TIMEOUT 600)
endfunction()
