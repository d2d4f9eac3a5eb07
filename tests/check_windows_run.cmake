# A whole benchmark under Wine, then its log read by kalvor-report.exe, all
# through Windows paths: the stand-in runs PLUGIN with the settings file INI
# in a fresh folder, and the report must read the log and write CSV, JSON and
# SVG that hold its measurements: one complete run whose summary announces
# the counts ROTATE_EDGE, RENDER and ROTATE_SOLID and holds as many
# measurements. The log is read through the report alone, which knows its
# texts.
# Takes: EMULATOR WINEPREFIX STANDIN PLUGIN REPORT INI WORK XMLLINT
#        ROTATE_EDGE RENDER ROTATE_SOLID
set(errors "")
include(${CMAKE_CURRENT_LIST_DIR}/wine_process.cmake)

function(count_lines file regex out)
  file(STRINGS ${file} lines ENCODING UTF-8 REGEX "${regex}")
  list(LENGTH lines count)
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# The number of measurements of a series of the JSON's first run.
function(json_measurements json series out)
  string(JSON count ERROR_VARIABLE failed LENGTH "${json}" runs 0 ${series}_measurements)
  if(failed)
    set(count "none (${failed})")
  endif()
  set(${out} "${count}" PARENT_SCOPE)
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

# The report, from another folder, with Windows paths only.
windows_path(${run}/Kalvor.log log)
windows_path(${out} outdir)
wine(${out} _ ${REPORT} --csv "${outdir}\\figures.csv" --json "${outdir}\\figures.json"
     --plot "${outdir}\\figures.svg" "${log}")
# Every table, whose label headings name the log.
wine(${out} text ${REPORT} --details "${log}")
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
else()
  string(JSON runs ERROR_VARIABLE json_error LENGTH "${json}" runs)
  expect("runs in the log" "${runs}" 1)
  string(JSON state ERROR_VARIABLE json_error GET "${json}" runs 0 state)
  expect("state of the run" "${state}" complete)
  foreach(series_count "rotate_edges;${ROTATE_EDGE}" "render;${RENDER}"
                       "rotate_shaded;${ROTATE_SOLID}")
    list(GET series_count 0 series)
    list(GET series_count 1 count)
    string(JSON announced ERROR_VARIABLE json_error GET "${json}" runs 0 announced_${series})
    expect("count of ${series} in the summary" "${announced}" ${count})
  endforeach()
  json_measurements("${json}" rotate_edges rotation_items)
  expect("rotation measurements before the switch" "${rotation_items}" ${ROTATE_EDGE})
  json_measurements("${json}" rotate_shaded shaded_items)
  expect("rotation measurements after the switch" "${shaded_items}" ${ROTATE_SOLID})
  json_measurements("${json}" display_mode_switch switch_items)
  json_measurements("${json}" regenerations regeneration_items)
  math(EXPR render_items "${switch_items} + ${regeneration_items}")
  expect("render measurements" ${render_items} ${RENDER})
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
message(STATUS "${rotation_items} and ${shaded_items} rotations, ${render_items} render measurements; "
               "report wrote ${csv_rows} CSV rows, JSON and SVG")
