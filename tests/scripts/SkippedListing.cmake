# Runs ctest on a small project whose tests pass, skip themselves (as a
# GoogleTest case that calls GTEST_SKIP is marked) and are disabled, then
# scripts/skipped-tests on the run's log: the two that did not run are named
# with the run's name, the one that passed is not.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/project/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(listing LANGUAGES NONE)
enable_testing()
add_test(NAME Suite.Passes COMMAND ${CMAKE_COMMAND} -E echo "[       OK ] Suite.Passes")
add_test(NAME Suite.SkipsItself COMMAND ${CMAKE_COMMAND} -E echo "[  SKIPPED ] Suite.SkipsItself")
set_tests_properties(Suite.SkipsItself PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME Suite.Disabled COMMAND ${CMAKE_COMMAND} -E true)
set_tests_properties(Suite.Disabled PROPERTIES DISABLED ON)
]=])
execute_process(COMMAND ${CMAKE_COMMAND} -G Ninja -S ${WORK}/project -B ${WORK}/build
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the small project does not configure:\n${err}")
endif()
execute_process(COMMAND ${CTEST} --test-dir ${WORK}/build OUTPUT_FILE ${WORK}/release.log
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "its tests fail")
endif()
execute_process(COMMAND ${SOURCE}/scripts/skipped-tests ${WORK}/release.log
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "scripts/skipped-tests failed:\n${out}${err}")
endif()
set(expected "== 2 tests did not run:\n  release: Suite.SkipsItself (Skipped)\n  release: Suite.Disabled (Disabled)\n")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the listing reads:\n${out}\ninstead of:\n${expected}")
endif()
file(REMOVE_RECURSE ${WORK})
