# The Windows zip: the stripped plug-in and report, the sample settings, a
# readme, the licence and the changelog at the zip's top, and try-it/, in
# which the stand-in host with its two host libraries runs the plug-in and
# the report as try-it.cmd says, for users without the CAD host. The debug
# information goes into a second zip.

# The target's file -> stripped/<file> and stripped/<file>.debug, linked by
# name, remade whenever the target is; both go into the folder of the zips
# given, else to their top.
set(KALVOR_STRIPPED_DIR ${CMAKE_BINARY_DIR}/stripped)
function(kalvor_split_debug target file)
  set(folder .)
  if(ARGC GREATER 2)
    set(folder ${ARGV2})
  endif()
  set(stripped ${KALVOR_STRIPPED_DIR}/${folder}/${file})
  add_custom_command(OUTPUT ${stripped} ${stripped}.debug
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KALVOR_STRIPPED_DIR}/${folder}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${stripped}.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${stripped}.debug
            $<TARGET_FILE:${target}> ${stripped}
    DEPENDS ${target}
    VERBATIM)
  add_custom_target(${target}_stripped ALL DEPENDS ${stripped})
  install(FILES ${stripped} DESTINATION ${folder} COMPONENT runtime)
  install(FILES ${stripped}.debug DESTINATION ${folder} COMPONENT debug)
endfunction()

kalvor_split_debug(kalvor kalvor.dll)
if(TARGET kalvor-report)
  kalvor_split_debug(kalvor-report kalvor-report.exe)
endif()
kalvor_split_debug(kalvor-standin kalvor-standin.exe try-it)
kalvor_split_debug(ufun libufun.dll try-it)
kalvor_split_debug(ugopenint libugopenint.dll try-it)
# The script with CRLF, and no byte-order mark, which cmd would run as a
# command.
configure_file(${PROJECT_SOURCE_DIR}/packaging/try-it.cmd ${CMAKE_BINARY_DIR}/packaging/try-it.cmd
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/packaging/try-it.cmd DESTINATION try-it COMPONENT runtime)

# The texts for Windows users, with CRLF line ends and the UTF-8 byte-order
# mark by which Windows programs tell UTF-8 from the ANSI code page (the
# sample settings are made with CRLF at the top, and stay ANSI).
string(ASCII 239 187 191 utf8_bom)
foreach(text packaging/README.txt LICENSE CHANGELOG.md)
  get_filename_component(name ${text} NAME)
  file(READ ${PROJECT_SOURCE_DIR}/${text} content)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${text})
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/packaging/${name} CONTENT "${utf8_bom}${content}"
       @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${name} DESTINATION . COMPONENT runtime)
endforeach()
install(FILES ${KALVOR_SAMPLE_SETTINGS} DESTINATION . COMPONENT runtime)

set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime debug)
set(CPACK_ARCHIVE_RUNTIME_FILE_NAME kalvor-${PROJECT_VERSION}-win32)
set(CPACK_ARCHIVE_DEBUG_FILE_NAME kalvor-${PROJECT_VERSION}-win32-debug)
