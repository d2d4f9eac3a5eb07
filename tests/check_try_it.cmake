# The zip's try-it folder as a Windows user without the CAD host runs it,
# under Wine in an English locale, from a folder with a Cyrillic name and a
# blank: try-it.cmd makes three runs in each of its two folders, each log
# then holds three complete runs, and its output ends with the report of
# the two logs, as kalvor-report.exe gives it.
# Takes: EMULATOR WINEPREFIX WORK, and KIT (a folder holding what the zip
# holds) or BUILD (a build tree whose zip's files are installed into one).
set(errors "")
include(${CMAKE_CURRENT_LIST_DIR}/wine_process.cmake)
set(WINE_ENVIRONMENT LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8)
file(REMOVE_RECURSE ${WORK})
if(NOT KIT)
  set(KIT ${WORK}/kit)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component runtime --prefix ${KIT}
                  RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "cannot install the zip's files from ${BUILD}")
  endif()
endif()
set(folder "${WORK}/Проба Kalvor")
file(COPY ${KIT}/ DESTINATION ${folder})

# Started from another folder, by its Windows path, as a double-click does.
windows_path("${folder}/try-it/try-it.cmd" script)
wine(${WORK} output cmd /c "${script}")
string(REPLACE "\r\n" "\n" output "${output}")

foreach(label "card A" "card B")
  foreach(run 1 2 3)
    string(FIND "${output}" "${label}: run ${run} of 3\n" found)
    if(found EQUAL -1)
      string(APPEND errors "try-it.cmd did not announce run ${run} of ${label}\n")
    endif()
  endforeach()
  wine("${folder}/try-it" json ../kalvor-report.exe --json - "${label}/Kalvor.log")
  string(JSON runs ERROR_VARIABLE failed LENGTH "${json}" runs)
  if(NOT runs EQUAL 3)
    string(APPEND errors "${label}/Kalvor.log holds ${runs} runs, not 3 ${failed}\n")
  endif()
  foreach(run 0 1 2)
    string(JSON state ERROR_VARIABLE failed GET "${json}" runs ${run} state)
    if(NOT state STREQUAL "complete")
      string(APPEND errors "run ${run} of ${label} is ${state} ${failed}\n")
    endif()
  endforeach()
endforeach()

wine("${folder}/try-it" report ../kalvor-report.exe --label "card A=card A\\Kalvor.log"
     --label "card B=card B\\Kalvor.log")
string(REPLACE "\r\n" "\n" report "${report}")
string(LENGTH "${output}" output_length)
string(LENGTH "${report}" report_length)
string(FIND "${output}" "${report}" at REVERSE)
math(EXPR end "${at} + ${report_length}")
if(report_length EQUAL 0 OR at EQUAL -1 OR NOT end EQUAL output_length)
  string(APPEND errors "try-it.cmd does not end with the report:\n${output}\n"
                       "the report:\n${report}\n")
endif()

if(errors)
  message(FATAL_ERROR "${errors}")
endif()
string(REGEX MATCH "\n[^\n]*Overall[^\n]*" overall "${report}")
message(STATUS "try-it.cmd in ${folder}: 3 complete runs a folder, then the report${overall}")
