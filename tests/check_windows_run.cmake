# A whole benchmark under Wine, then its log read by kalvor-report.exe, all
# through Windows paths: the stand-in runs PLUGIN with the settings file INI
# in a fresh folder, the log's summary must show the counts ROTATE_EDGE,
# RENDER and ROTATE_SOLID, and the report must read the log and write CSV,
# JSON and SVG that hold its measurements.
# Takes: EMULATOR WINEPREFIX STANDIN PLUGIN REPORT INI WORK XMLLINT
#        ROTATE_EDGE RENDER ROTATE_SOLID
set(errors "")

function(windows_path path out)
  string(REPLACE "/" "\\" path "Z:${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

function(wine dir out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env KALVOR_WINEPREFIX=${WINEPREFIX}
                          ${EMULATOR} ${ARGN}
                  WORKING_DIRECTORY ${dir} RESULT_VARIABLE code
                  OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit ${code}\n${stdout}\n${stderr}")
  endif()
  set(${out} "${stdout}" PARENT_SCOPE)
endfunction()

function(count_lines file regex out)
  file(STRINGS ${file} lines ENCODING UTF-8 REGEX "${regex}")
  list(LENGTH lines count)
  set(${out} ${count} PARENT_SCOPE)
endfunction()

macro(expect what actual wanted)
  if(NOT "${actual}" STREQUAL "${wanted}")
    string(APPEND errors "${what}: ${actual}, not ${wanted}\n")
  endif()
endmacro()

# A folder name with a blank, as Windows users have them.
set(run "${WORK}/bench run")
set(out "${WORK}/report out")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${run} ${out})
configure_file(${INI} ${run}/Kalvor.ini COPYONLY)

windows_path(${PLUGIN} plugin)
wine(${run} _ ${STANDIN} --file "C:\\Parts\\gearbox.prt" ${plugin})

# The summary, read as text with LF line ends.
execute_process(COMMAND iconv -f WINDOWS-1251 -t UTF-8 ${run}/Kalvor.log
                OUTPUT_VARIABLE text RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "no readable ${run}/Kalvor.log")
endif()
string(REPLACE "\r" "" text "${text}")
file(WRITE ${WORK}/Kalvor-utf8.log "${text}")
file(STRINGS ${WORK}/Kalvor-utf8.log rotations ENCODING UTF-8 REGEX "^Вращаем -?[0-9]+ раз$")
expect("rotation counts in the summary" "${rotations}"
       "Вращаем ${ROTATE_EDGE} раз;Вращаем ${ROTATE_SOLID} раз")
count_lines(${WORK}/Kalvor-utf8.log "^Закрашиваем сборку: ${RENDER} раз$" render_headings)
expect("render count in the summary" ${render_headings} 1)
count_lines(${WORK}/Kalvor-utf8.log "^[0-9]+\\. Вращение сборки: " rotation_items)
math(EXPR rotations_wanted "${ROTATE_EDGE} + ${ROTATE_SOLID}")
expect("rotation measurements" ${rotation_items} ${rotations_wanted})
count_lines(${WORK}/Kalvor-utf8.log "^[0-9]+\\. Рендеринг сборки: " render_items)
expect("render measurements" ${render_items} ${RENDER})

# The report, from another folder, with Windows paths only.
windows_path(${run}/Kalvor.log log)
windows_path(${out} outdir)
wine(${out} _ ${REPORT} --csv "${outdir}\\figures.csv" --json "${outdir}\\figures.json"
     --plot "${outdir}\\figures.svg" "${log}")
wine(${out} text ${REPORT} "${log}")
string(FIND "${text}" "${log}" named)
if(named EQUAL -1)
  string(APPEND errors "the report does not list the log ${log}:\n${text}\n")
endif()

# One CSV row per measurement (open, zoom, the three series) after a header,
# one per run in the runs file.
math(EXPR measurements "2 + ${ROTATE_EDGE} + ${RENDER} + ${ROTATE_SOLID}")
count_lines(${out}/figures.csv "." csv_rows)
math(EXPR csv_rows "${csv_rows} - 1")
expect("CSV measurement rows" ${csv_rows} ${measurements})
count_lines(${out}/figures-runs.csv "." run_rows)
expect("CSV run rows with the header" ${run_rows} 2)

file(READ ${out}/figures.json json)
string(JSON json_type ERROR_VARIABLE json_error TYPE "${json}")
if(json_error)
  string(APPEND errors "figures.json is no JSON: ${json_error}\n")
endif()

execute_process(COMMAND ${XMLLINT} --noout ${out}/figures.svg RESULT_VARIABLE bad_svg
                ERROR_VARIABLE svg_error)
file(READ ${out}/figures.svg svg)
if(bad_svg OR NOT svg MATCHES "<svg[ >]")
  string(APPEND errors "figures.svg is no SVG document: ${svg_error}\n")
endif()

if(errors)
  message(FATAL_ERROR "${errors}")
endif()
message(STATUS "${rotation_items} rotations and ${render_items} render measurements; "
               "report wrote ${csv_rows} CSV rows, JSON and SVG")
