# Writes PAGE.gz, the manual page of PROGRAM: help2man's page of its --help
# and --version, named SUMMARY, with the sections of the include files
# INCLUDES. A host's --help names the plug-in it would load, which in the
# build tree is BUILT_PLUGIN: the page names INSTALLED_PLUGIN instead, where
# the package puts it.
# Takes: HELP2MAN GZIP PROGRAM SUMMARY INCLUDES BUILT_PLUGIN INSTALLED_PLUGIN PAGE
set(include_options)
foreach(include IN LISTS INCLUDES)
  list(APPEND include_options --include=${include})
endforeach()
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --name=${SUMMARY} ${include_options}
          --output=${PAGE} ${PROGRAM}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}: ${failed}")
endif()
file(READ ${PAGE} page)
# The page has each '-' of the text as "\-".
string(REPLACE "-" "\\-" built "${BUILT_PLUGIN}")
string(REPLACE "-" "\\-" installed "${INSTALLED_PLUGIN}")
string(REPLACE "${built}" "${installed}" page "${page}")
file(WRITE ${PAGE} "${page}")
execute_process(COMMAND ${GZIP} -9nf ${PAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${PAGE}: ${failed}")
endif()
