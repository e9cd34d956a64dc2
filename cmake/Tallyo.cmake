# Helpers shared by every folder: a library is the sources of its folder
# (globbed, so that adding a unit needs no edit here), a test executable is
# the tests of its folder.

# The standard headers most sources include, precompiled once and reused by
# every library that does not use the toolkit (parsing them took about a
# second of every compile; a precompiled header is some 55 MB, too much to
# repeat per library). The libraries over the toolkit, which compile with
# its flags, precompile their own with its headers. The fuzz preset builds
# without precompiled headers, so that a source that leaves out an include
# of its own still fails there.
set(TALLYO_STD_PCH <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <set>
    <string> <string_view> <utility> <vector>)
add_library(tallyo_std_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp)
target_precompile_headers(tallyo_std_pch PRIVATE ${TALLYO_STD_PCH})

# tallyo_library(<name> <folder> [DEPS <libs...>] [PCH <headers...> | NO_PCH])
# Sources are <folder>/*.cpp (not recursive); the include root is the
# project's top folder, so headers are included as "platform/rtl/Format.h".
# PCH: a library over the toolkit precompiles these headers with the
# standard ones itself (NO_PCH: a small one precompiles nothing); the others
# reuse tallyo_std_pch.
function(tallyo_library name folder)
  cmake_parse_arguments(ARG "NO_PCH" "" "DEPS;PCH" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${TALLYO_STD_PCH} ${ARG_PCH})
  elseif(NOT ARG_NO_PCH)
    target_precompile_headers(${name} REUSE_FROM tallyo_std_pch)
  endif()
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# tallyo_test(<name> DIRS <folders...> [RECURSE <folders...>] [MAIN <object libraries...>]
#             [DEPS <libs...>] [LABELS <labels...>] [SLOW <tests...>] [OWN_PCH])
# One GoogleTest executable for the tests of several folders (DIRS: their
# own *.cpp; RECURSE: with their sub-folders'), so that few test programs
# are linked; each test case becomes a CTest test, discovered when the
# tests run (not at build time). MAIN names the object libraries of the
# test main and the test environments the program adds (each compiled once
# for all the programs that use it); without it, GoogleTest's own main. The test sources are compiled with -Og
# whatever the build type (the code they test keeps the build's
# optimisation: the test code itself is thin, and its -O3 compile took most
# of the build), with GoogleTest and the standard headers they all include
# precompiled once (tallyo_test_pch) for the programs that compile with the
# same flags; OWN_PCH, for a program that takes the toolkit's flags,
# precompiles its own. The SLOW tests (full names, Suite.Case) have "-slow" added
# to their label: `ctest -LE slow` leaves them out, `ctest -L slow` runs
# them apart. PREFIX goes before the names of the program's tests.
include(GoogleTest)
set(TALLYO_TEST_PCH <gtest/gtest.h> <gmock/gmock.h> <filesystem> ${TALLYO_STD_PCH})
function(tallyo_test name)
  cmake_parse_arguments(ARG "OWN_PCH" "PREFIX" "MAIN;DIRS;RECURSE;DEPS;LABELS;SLOW" ${ARGN})
  set(srcs)
  foreach(folder ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(folder ${ARG_RECURSE})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -Og)
  if(ARG_OWN_PCH)
    target_precompile_headers(${name} PRIVATE ${TALLYO_TEST_PCH})
  else()
    target_precompile_headers(${name} REUSE_FROM tallyo_test_pch)
  endif()
  if(ARG_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_MAIN} ${ARG_DEPS} GTest::gtest GTest::gmock
                          Threads::Threads)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock
                          Threads::Threads)
  endif()
  # Discovered tests take one label: several are joined by "-", and
  # `ctest -L` matches by regular expression, so "-L ui" finds "platform-ui".
  string(JOIN "-" labels ${ARG_LABELS})
  if(ARG_SLOW)
    # A slow test renamed would lose its label without a word: each must
    # stand in the sources as "Suite, Case)".
    set(text "")
    foreach(src ${srcs})
      file(READ ${src} content)
      string(APPEND text "${content}")
    endforeach()
    foreach(test ${ARG_SLOW})
      string(REPLACE "." ";" parts ${test})
      list(GET parts 0 suite)
      list(GET parts 1 case)
      string(FIND "${text}" "${suite}, ${case})" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${name}: the slow test ${test} is in none of its sources")
      endif()
    endforeach()
    # Two discoveries over one executable: the slow tests, then the rest.
    string(JOIN ":" slowFilter ${ARG_SLOW})
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "${slowFilter}"
      TEST_LIST ${name}_SLOW_TESTS
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      # The longest sweeps take some 400 s under the sanitizers on a
      # 16-core machine beside the other tests; a slower machine gets room.
      PROPERTIES LABELS "${labels}-slow" TIMEOUT 1500)
    set(rest TEST_FILTER "-${slowFilter}")
  endif()
  # A program that runs another's tests again (under other conditions)
  # names them with a prefix: CTest's names must not repeat.
  set(prefix)
  if(ARG_PREFIX)
    set(prefix TEST_PREFIX "${ARG_PREFIX}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    ${rest} ${prefix}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${labels}" TIMEOUT 600)
endfunction()
