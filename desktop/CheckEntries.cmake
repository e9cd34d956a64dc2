# Checks the desktop entries: desktop-file-validate reports nothing, and each
# entry's Exec and Icon name its own program and icon file.
cmake_minimum_required(VERSION 3.25)
foreach(program tallyo tallyo-verify)
  set(entry ${FOLDER}/${program}.desktop)
  execute_process(COMMAND ${VALIDATE} ${entry}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "${entry} is not a valid desktop entry:\n${out}${err}")
  endif()
  file(STRINGS ${entry} lines)
  list(FILTER lines INCLUDE REGEX "^(Exec|Icon)=")
  if(NOT "Exec=${program}" IN_LIST lines OR NOT "Icon=${program}" IN_LIST lines)
    message(FATAL_ERROR "${entry} must start ${program} with the icon ${program}: ${lines}")
  endif()
  if(NOT EXISTS ${FOLDER}/${program}.svg)
    message(FATAL_ERROR "${program}.svg, the icon of ${entry}, is missing")
  endif()
endforeach()
