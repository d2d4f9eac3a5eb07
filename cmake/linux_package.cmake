# The Linux tree: the plug-in in a folder of its own, the report and both
# hosts as programs, each host with its host libraries in a private folder
# that its run path names, and the sample assembly.
set(KALVOR_LIBDIR ${CMAKE_INSTALL_LIBDIR}/kalvor)
set(KALVOR_DATADIR ${CMAKE_INSTALL_DATADIR}/kalvor)

install(TARGETS kalvor LIBRARY DESTINATION ${KALVOR_LIBDIR})

# A host program with its host libraries in lib/kalvor/<folder>.
function(kalvor_install_host program folder)
  file(RELATIVE_PATH relative /${CMAKE_INSTALL_BINDIR} /${KALVOR_LIBDIR}/${folder})
  set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${relative}")
  # The interface library finds the state library beside it.
  set_target_properties(${ARGN} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS ${ARGN} LIBRARY DESTINATION ${KALVOR_LIBDIR}/${folder})
endfunction()

kalvor_install_host(kalvor-standin standin ufun ugopenint)
if(TARGET kalvor-occt-host)
  kalvor_install_host(kalvor-occt-host occt occt_ufun occt_ugopenint)
endif()

if(TARGET kalvor-report)
  install(TARGETS kalvor-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET kalvor_sample)
  # The sample assembly, as occthost/ writes it.
  install(FILES ${CMAKE_BINARY_DIR}/sample/gearbox.stp DESTINATION ${KALVOR_DATADIR})
endif()
install(FILES ${KALVOR_SAMPLE_SETTINGS} DESTINATION ${KALVOR_DATADIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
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
