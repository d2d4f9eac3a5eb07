# The Linux tree: the plug-in in a folder of its own, the report, both hosts
# and the sample writer as programs, each host with its host libraries in a
# private folder that its run path names, the sample assembly, a manual page
# for every program and a readme with the installed paths.
#
# The hosts find the plug-in from their own folder through the same two
# folders (../lib/kalvor/kalvor.so by default), as hostkit/ derives it.
set(KALVOR_LIBDIR ${CMAKE_INSTALL_LIBDIR}/kalvor)
set(KALVOR_DATADIR ${CMAKE_INSTALL_DATADIR}/kalvor)

install(TARGETS kalvor LIBRARY DESTINATION ${KALVOR_LIBDIR})

include(man_pages)

# A program in bin/, with its manual page.
function(kalvor_install_program program summary)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  kalvor_man_page(${program} "${summary}")
endfunction()

# A host program with its host libraries in lib/kalvor/<folder>.
function(kalvor_install_host program summary folder)
  file(RELATIVE_PATH relative /${CMAKE_INSTALL_BINDIR} /${KALVOR_LIBDIR}/${folder})
  set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${relative}")
  # The interface library finds the state library beside it.
  set_target_properties(${ARGN} PROPERTIES INSTALL_RPATH "$ORIGIN")
  kalvor_install_program(${program} "${summary}")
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
install(FILES ${CMAKE_BINARY_DIR}/packaging/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGE_FILE_NAME kalvor-${PROJECT_VERSION}-linux-x86_64)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The host libraries are the package's own; the paths are inside the package
# tree, which the Debian package puts under /usr.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${KALVOR_LIBDIR}/standin usr/${KALVOR_LIBDIR}/occt)
