# Installs the build into a fresh prefix and checks what lands there: both
# programs in bin, a valid desktop entry and an icon for each, Tallyo's help
# pages and documents.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}${err}")
endif()
foreach(file bin/tallyo bin/tallyo-verify
             share/applications/tallyo.desktop share/applications/tallyo-verify.desktop
             share/icons/hicolor/scalable/apps/tallyo.svg
             share/icons/hicolor/scalable/apps/tallyo-verify.svg
             share/tallyo/help/index.html share/tallyo/help/Overview/100.html
             share/tallyo/help/uninstall.html share/tallyo/docs/readme.txt
             share/tallyo/docs/version_history.rtf)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "${file} is not installed")
  endif()
endforeach()
foreach(program tallyo tallyo-verify)
  execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/${program}.desktop
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "the installed ${program}.desktop is not valid:\n${out}${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
