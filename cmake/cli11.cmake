# CLI11::CLI11, the command-line parser of the programs (header-only).
if(CMAKE_CROSSCOMPILING)
  # The distribution's headers serve the cross compiler too, seen through a
  # folder of their own so that no other header of the build machine is.
  find_path(KALVOR_CLI11_INCLUDE CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/cli11)
  file(CREATE_LINK ${KALVOR_CLI11_INCLUDE}/CLI ${CMAKE_BINARY_DIR}/cli11/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/cli11)
else()
  find_package(CLI11 REQUIRED)
endif()
