# Turns a gettext catalog into a C++ table of its translated messages, so
# that the program carries its languages without a gettext library.
# Usage: cmake -DPO=ru.po -DOUT=catalog_ru.cpp -DTABLE=kRussianCatalog -P po_to_cpp.cmake
# Entries marked fuzzy or without a translation are left out; the msgid
# and msgstr strings keep their C escapes, which C++ reads the same.
cmake_minimum_required(VERSION 3.25)
file(READ "${PO}" text)
# CMake lists split at ";" and pair "[" with "]": hidden while lines are a list.
string(REPLACE ";" "@SEMICOLON@" text "${text}")
string(REPLACE "[" "@OPEN@" text "${text}")
string(REPLACE "]" "@CLOSE@" text "${text}")
string(REPLACE "\n" ";" lines "${text}\n")

set(entries "")
set(id "")
set(str "")
set(part "")
set(fuzzy FALSE)
macro(flush)
  if(NOT id STREQUAL "" AND NOT str STREQUAL "" AND NOT fuzzy)
    string(APPEND entries "    {${id}, ${str}},\n")
  endif()
  set(id "")
  set(str "")
  set(part "")
  set(fuzzy FALSE)
endmacro()

foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line MATCHES "^#,.*fuzzy")
    if(NOT part STREQUAL "")
      flush()
    endif()
    set(fuzzy TRUE)
  elseif(line STREQUAL "" OR line MATCHES "^#")
    if(NOT part STREQUAL "")
      flush()
    endif()
  elseif(line MATCHES "^msgid (\".*\")$")
    if(part STREQUAL "str")
      flush()
    endif()
    set(id "${CMAKE_MATCH_1}")
    set(part "id")
  elseif(line MATCHES "^msgstr (\".*\")$")
    set(str "${CMAKE_MATCH_1}")
    set(part "str")
  elseif(line MATCHES "^(\".*\")$")
    if(part STREQUAL "id")
      string(APPEND id " ${CMAKE_MATCH_1}")
    elseif(part STREQUAL "str")
      string(APPEND str " ${CMAKE_MATCH_1}")
    endif()
  else()
    message(FATAL_ERROR "${PO}: a line of no known kind: ${line}")
  endif()
endforeach()
flush()
# An empty string is no translation: the header entry (msgid "") and
# untranslated ones.
string(REGEX REPLACE "    \\{\"\", [^\n]*\n" "" entries "${entries}")
string(REGEX REPLACE "    \\{[^\n]*, \"\"\\},\n" "" entries "${entries}")
string(REPLACE "@SEMICOLON@" ";" entries "${entries}")
string(REPLACE "@OPEN@" "[" entries "${entries}")
string(REPLACE "@CLOSE@" "]" entries "${entries}")

file(WRITE "${OUT}.new" "// Made from ${PO} by po_to_cpp.cmake: do not edit.
#include \"report/words/catalog_table.h\"

namespace kalvor {
const CatalogEntry ${TABLE}[] = {
${entries}    {nullptr, nullptr}};
}  // namespace kalvor
")
# Rewritten only when it changes, so that an unchanged catalog rebuilds nothing.
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
