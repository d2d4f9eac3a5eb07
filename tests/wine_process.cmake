# What the tests of Windows programs under Wine share, for cmake -P scripts
# that are given EMULATOR and WINEPREFIX.

# The Windows path of a path of this machine, through Wine's drive Z:.
function(windows_path path out)
  string(REPLACE "/" "\\" path "Z:${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Runs ARGN under Wine in dir with no input, with WINE_ENVIRONMENT
# (NAME=VALUE...) added to its environment: its exit code, standard output
# and standard error into code, out and err.
function(wine_exit dir code out err)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env KALVOR_WINEPREFIX=${WINEPREFIX}
                          ${WINE_ENVIRONMENT} ${EMULATOR} ${ARGN}
                  WORKING_DIRECTORY ${dir} INPUT_FILE /dev/null RESULT_VARIABLE exit_code
                  OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(${code} "${exit_code}" PARENT_SCOPE)
  set(${out} "${stdout}" PARENT_SCOPE)
  set(${err} "${stderr}" PARENT_SCOPE)
endfunction()

# The same, for a program that must succeed: its standard output into out.
# An exit other than 0 fails the test.
function(wine dir out)
  wine_exit(${dir} code stdout stderr ${ARGN})
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit ${code}\n${stdout}\n${stderr}")
  endif()
  set(${out} "${stdout}" PARENT_SCOPE)
endfunction()
