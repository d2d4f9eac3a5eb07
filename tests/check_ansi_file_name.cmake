# A Cyrillic model name given to the stand-in host under Wine: in an English
# locale the ANSI code page lacks its letters, so the host refuses it as a
# wrong command line instead of passing question marks, and runs nothing;
# in a Russian one it passes the name, and the run record holds it in UTF-8.
# Takes: EMULATOR WINEPREFIX STANDIN PLUGIN WORK
set(errors "")
include(${CMAKE_CURRENT_LIST_DIR}/wine_process.cmake)
set(name "модель.asm")
file(REMOVE_RECURSE ${WORK})

set(WINE_ENVIRONMENT LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8)
file(MAKE_DIRECTORY ${WORK}/english)
wine_exit(${WORK}/english code out err ${STANDIN} --file "${name}" ${PLUGIN})
string(FIND "${err}" "kalvor-standin: --file: ${name} has characters that the system's ANSI code page lacks" named)
if(NOT code EQUAL 2 OR named EQUAL -1)
  string(APPEND errors "in an English locale: exit ${code}, not 2 naming ${name}:\n${out}\n${err}\n")
endif()
if(EXISTS ${WORK}/english/Kalvor.log OR EXISTS ${WORK}/english/Kalvor.runs.jsonl)
  string(APPEND errors "in an English locale the refused run still wrote its log\n")
endif()

set(WINE_ENVIRONMENT LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8)
file(MAKE_DIRECTORY ${WORK}/russian)
wine_exit(${WORK}/russian code out err ${STANDIN} --file "${name}" ${PLUGIN})
if(NOT code EQUAL 0)
  string(APPEND errors "in a Russian locale: exit ${code}, not 0:\n${out}\n${err}\n")
elseif(NOT EXISTS ${WORK}/russian/Kalvor.runs.jsonl)
  string(APPEND errors "in a Russian locale the run wrote no record\n")
else()
  file(READ ${WORK}/russian/Kalvor.runs.jsonl record)
  string(JSON recorded ERROR_VARIABLE failed GET "${record}" model name)
  if(NOT recorded STREQUAL name)
    string(APPEND errors "in a Russian locale the record names the model \"${recorded}\" ${failed}\n")
  endif()
endif()

if(errors)
  message(FATAL_ERROR "${errors}")
endif()
message(STATUS "${name}: refused under an English locale, recorded under a Russian one")
