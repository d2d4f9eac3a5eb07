# The stand-in host in a folder whose name the ANSI code page lacks (Cyrillic
# under an English locale), with its libraries and the plug-in beside it, as
# the zip's try-it folder has them: --help names the default plug-in by its
# path, a run without a plug-in named loads it and writes the log in the
# current folder, and with no plug-in there the failure names the path.
# Takes: EMULATOR WINEPREFIX STANDIN UFUN UGOPENINT PLUGIN WORK
set(errors "")
include(${CMAKE_CURRENT_LIST_DIR}/wine_process.cmake)
set(WINE_ENVIRONMENT LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8)
set(host "${WORK}/Хост")
set(run "${WORK}/run")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${host} ${run})
file(COPY ${STANDIN} ${UFUN} ${UGOPENINT} ${PLUGIN} DESTINATION ${host})
get_filename_component(standin_name ${STANDIN} NAME)
get_filename_component(plugin_name ${PLUGIN} NAME)
windows_path("${host}/${plugin_name}" default_plugin)

wine(${run} help "${host}/${standin_name}" --help)
string(FIND "${help}" "${default_plugin})" named)
if(named EQUAL -1)
  string(APPEND errors "--help does not name the default plug-in ${default_plugin}:\n${help}\n")
endif()

wine_exit(${run} code out err "${host}/${standin_name}" --file "C:\\Models\\gearbox.prt")
if(NOT code EQUAL 0 OR NOT EXISTS ${run}/Kalvor.log)
  string(APPEND errors "a run with the default plug-in: exit ${code}, no log?\n${out}\n${err}\n")
endif()

file(REMOVE "${host}/${plugin_name}")
wine_exit(${run} code out err "${host}/${standin_name}" --file "C:\\Models\\gearbox.prt")
string(FIND "${err}" "cannot load the plug-in: ${default_plugin}: " named)
if(NOT code EQUAL 3 OR named EQUAL -1)
  string(APPEND errors "with no plug-in beside it: exit ${code}, not 3 naming "
                       "${default_plugin}:\n${err}\n")
endif()

if(errors)
  message(FATAL_ERROR "${errors}")
endif()
message(STATUS "the stand-in in ${host} loads ${default_plugin}")
