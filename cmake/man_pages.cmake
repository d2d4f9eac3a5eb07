# Manual pages of the Linux programs, made at build time from their --help
# and --version by help2man and compressed as Debian compresses them, so
# that a page never says other than its program. What --help does not say
# (exit status, files, examples, related pages) comes from the program's
# packaging/man/<program>.h2m.
find_program(KALVOR_HELP2MAN help2man REQUIRED)
find_program(KALVOR_GZIP gzip REQUIRED)
set(KALVOR_MAN_DIR ${CMAKE_BINARY_DIR}/man)

# kalvor_man_page(target "what it is" [INCLUDE...]): man/<program>.1.gz from
# the program, the include files given (material that programs share) and
# packaging/man/<program>.h2m, remade whenever any of them is, installed
# into the manual's section 1.
function(kalvor_man_page target summary)
  set(page ${KALVOR_MAN_DIR}/${target}.1)
  set(includes ${ARGN} ${PROJECT_SOURCE_DIR}/packaging/man/${target}.h2m)
  foreach(include IN LISTS includes)
    if(NOT EXISTS ${include})
      message(FATAL_ERROR "${target} needs ${include}: its exit status, files, examples and related pages")
    endif()
  endforeach()
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KALVOR_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${KALVOR_HELP2MAN} -DGZIP=${KALVOR_GZIP}
            -DPROGRAM=$<TARGET_FILE:${target}> "-DSUMMARY=${summary}" "-DINCLUDES=${includes}"
            -DBUILT_PLUGIN=$<TARGET_FILE:kalvor> -DINSTALLED_PLUGIN=${KALVOR_INSTALLED_PLUGIN}
            -DPAGE=${page} -P ${PROJECT_SOURCE_DIR}/cmake/write_man_page.cmake
    DEPENDS ${target} ${includes} ${PROJECT_SOURCE_DIR}/cmake/write_man_page.cmake
    COMMENT "Writing the manual page of ${target}"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
