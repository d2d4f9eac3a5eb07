# What `cmake --install` installs and what CPack packs: on Windows the zip
# that users take, on Linux a tree with the plug-in, the report and both
# hosts.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME kalvor)
set(CPACK_PACKAGE_VENDOR "The Kalvor developers")
# A role address of the project, as a package's maintainer field needs one.
set(CPACK_PACKAGE_CONTACT "Kalvor developers <dev@kalvor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Display benchmark plug-in for a CAD host, and its log reader")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
  include(windows_package)
else()
  include(linux_package)
endif()
include(CPack)
