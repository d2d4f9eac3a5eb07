# The Linux tree: the plug-in in a folder of its own, the report, both hosts
# and the sample writer as programs, each host with its host libraries in a
# private folder that its run path names, the sample assembly, a manual page
# and a bash completion for every program, a readme with the installed
# paths and the Debian package's own files.
#
# The hosts find the plug-in from their own folder in
# KALVOR_PLUGIN_INSTALL_DIR (../lib/kalvor/plugin/kalvor.so), as hostkit/
# derives it.
set(KALVOR_LIBDIR ${CMAKE_INSTALL_LIBDIR}/kalvor)
set(KALVOR_DATADIR ${CMAKE_INSTALL_DATADIR}/kalvor)

install(TARGETS kalvor LIBRARY DESTINATION ${KALVOR_PLUGIN_INSTALL_DIR})

# Where the package puts the plug-in, as its manual pages name it.
set(KALVOR_INSTALLED_PLUGIN /usr/${KALVOR_PLUGIN_INSTALL_DIR}/kalvor.so)
include(man_pages)

# A program in bin/, with its manual page (from packaging/man/<program>.h2m
# and the include files given) and its bash completion.
function(kalvor_install_program program summary)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  kalvor_man_page(${program} "${summary}" ${ARGN})
  set(KALVOR_COMPLETED_PROGRAM ${program})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/completion/program.bash.in
                 ${CMAKE_BINARY_DIR}/completion/${program} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/completion/${program}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  set_property(GLOBAL APPEND PROPERTY KALVOR_INSTALLED_PROGRAMS ${program})
endfunction()

# A host program with its host libraries in lib/kalvor/<folder>.
function(kalvor_install_host program summary folder)
  file(RELATIVE_PATH relative /${CMAKE_INSTALL_BINDIR} /${KALVOR_LIBDIR}/${folder})
  set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${relative}")
  # The interface library finds the state library beside it.
  set_target_properties(${ARGN} PROPERTIES INSTALL_RPATH "$ORIGIN")
  kalvor_install_program(${program} "${summary}" ${PROJECT_SOURCE_DIR}/packaging/man/host-files.h2m)
  install(TARGETS ${ARGN} LIBRARY DESTINATION ${KALVOR_LIBDIR}/${folder})
endfunction()

kalvor_install_host(kalvor-standin "stand-in CAD host that runs the Kalvor plug-in"
                    standin ufun ugopenint)
if(TARGET kalvor-occt-host)
  kalvor_install_host(kalvor-occt-host "CAD host on Open CASCADE that runs the Kalvor plug-in"
                      occt occt_ufun occt_ugopenint)
  kalvor_install_program(kalvor-make-sample "write Kalvor's sample assembly as a STEP file")
endif()
if(TARGET kalvor-report)
  kalvor_install_program(kalvor-report "read Kalvor.log files into tables, comparisons and charts")
endif()
if(TARGET kalvor-fleet)
  kalvor_install_program(kalvor-fleet "keep every run of every workstation in one store")
endif()
if(TARGET kalvor_sample)
  # The sample assembly, as occthost/ writes it.
  install(FILES ${CMAKE_BINARY_DIR}/sample/gearbox.stp DESTINATION ${KALVOR_DATADIR})
endif()
install(FILES ${KALVOR_SAMPLE_SETTINGS} DESTINATION ${KALVOR_DATADIR})
# The readme of the installed programs, not the one of the source tree.
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.linux.md
               ${CMAKE_BINARY_DIR}/packaging/README.md @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package's revision of the release, its changelog beside the
# release's own and the licence in the machine-readable form, in the
# archive's tree too. The date is SOURCE_DATE_EPOCH's when it is set.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(KALVOR_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
string(TIMESTAMP KALVOR_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright_line REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright (\\(c\\) )?" "" KALVOR_COPYRIGHT "${copyright_line}")
# The licence's text after its copyright line, each line indented, an empty
# one as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "${copyright_line}" start)
string(LENGTH "${copyright_line}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${licence}" ${start} -1 licence)
string(STRIP "${licence}" licence)
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " KALVOR_LICENSE_TEXT " ${licence}")
set(debian_doc ${CMAKE_BINARY_DIR}/packaging/debian)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${debian_doc}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${debian_doc}/changelog.Debian
               @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${debian_doc}/changelog COPYONLY)
foreach(changelog changelog.Debian changelog)
  add_custom_command(OUTPUT ${debian_doc}/${changelog}.gz
    COMMAND ${KALVOR_GZIP} -9nkf ${debian_doc}/${changelog}
    DEPENDS ${debian_doc}/${changelog}
    VERBATIM)
  list(APPEND debian_changelogs ${debian_doc}/${changelog}.gz)
endforeach()
add_custom_target(kalvor_changelogs ALL DEPENDS ${debian_changelogs})
install(FILES ${debian_doc}/copyright ${debian_changelogs} DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/debian/description.txt)

set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGE_FILE_NAME kalvor-${PROJECT_VERSION}-linux-x86_64)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The host libraries are the package's own; the paths are inside the package
# tree, which the Debian package puts under /usr.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${KALVOR_LIBDIR}/standin usr/${KALVOR_LIBDIR}/occt)

if(KALVOR_TESTS)
  # The bash completion of every installed program, run against the built
  # programs.
  get_property(programs GLOBAL PROPERTY KALVOR_INSTALLED_PROGRAMS)
  set(program_paths)
  foreach(program IN LISTS programs)
    list(APPEND program_paths ${program}=$<TARGET_FILE:${program}>)
  endforeach()
  add_test(NAME bash_completion
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/completion_test.sh
                   ${CMAKE_BINARY_DIR}/completion ${program_paths})
endif()
