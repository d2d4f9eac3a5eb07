# What the tests of Windows programs under Wine share, for cmake -P scripts
# that are given EMULATOR and WINEPREFIX.

# The Windows path of a path of this machine, through Wine's drive Z:.
function(windows_path path out)
  string(REPLACE "/" "\\" path "Z:${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Runs ARGN under Wine in dir with no input, with WINE_ENVIRONMENT
# (NAME=VALUE...) added to its environment; its standard output into out.
# An exit other than 0 fails the test.
function(wine dir out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env KALVOR_WINEPREFIX=${WINEPREFIX}
                          ${WINE_ENVIRONMENT} ${EMULATOR} ${ARGN}
                  WORKING_DIRECTORY ${dir} INPUT_FILE /dev/null RESULT_VARIABLE code
                  OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit ${code}\n${stdout}\n${stderr}")
  endif()
  set(${out} "${stdout}" PARENT_SCOPE)
endfunction()
