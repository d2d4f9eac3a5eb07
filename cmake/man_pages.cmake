# Manual pages of the Linux programs, made at build time from their --help
# and --version by help2man and compressed as Debian compresses them, so
# that a page never says other than its program.
find_program(KALVOR_HELP2MAN help2man REQUIRED)
find_program(KALVOR_GZIP gzip REQUIRED)
set(KALVOR_MAN_DIR ${CMAKE_BINARY_DIR}/man)

# kalvor_man_page(target "what it is"): man/<program>.1.gz, remade whenever
# the program is, installed into the manual's section 1.
function(kalvor_man_page target summary)
  set(page ${KALVOR_MAN_DIR}/${target}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KALVOR_MAN_DIR}
    COMMAND ${KALVOR_HELP2MAN} --no-info --section=1 "--name=${summary}"
            --output=${page} $<TARGET_FILE:${target}>
    COMMAND ${KALVOR_GZIP} -9nf ${page}
    DEPENDS ${target}
    COMMENT "Writing the manual page of ${target}"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
