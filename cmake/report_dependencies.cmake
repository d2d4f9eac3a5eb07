# fmt, CLI11 and nlohmann-json for kalvor-report. A native build takes their
# CMake packages. A cross build takes the same Debian packages' headers, all
# three used header-only: their CMake packages describe the build machine's
# libraries, and their include folder /usr/include must not come before the
# cross compiler's own C library headers, so only the three library folders
# are linked into a folder of the build's own.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(fmt REQUIRED)
  find_package(CLI11 REQUIRED)
  find_package(nlohmann_json REQUIRED)
  return()
endif()

set(KALVOR_HEADER_ONLY_ROOT /usr/include CACHE PATH
    "Where the headers of fmt, CLI11 and nlohmann-json are for a cross build")
set(headers ${CMAKE_BINARY_DIR}/header-only)
foreach(library fmt:fmt/format.h CLI11:CLI/CLI.hpp nlohmann_json:nlohmann/json.hpp)
  string(REPLACE ":" ";" library ${library})
  list(GET library 0 name)
  list(GET library 1 header)
  if(TARGET ${name}::${name})
    # Already made for other programs of the build.
    continue()
  endif()
  get_filename_component(folder ${header} DIRECTORY)
  if(NOT EXISTS ${KALVOR_HEADER_ONLY_ROOT}/${header})
    message(FATAL_ERROR "${name}: no ${KALVOR_HEADER_ONLY_ROOT}/${header}")
  endif()
  file(MAKE_DIRECTORY ${headers})
  file(CREATE_LINK ${KALVOR_HEADER_ONLY_ROOT}/${folder} ${headers}/${folder} SYMBOLIC)
  add_library(${name}::${name} INTERFACE IMPORTED)
  target_include_directories(${name}::${name} SYSTEM INTERFACE ${headers})
endforeach()
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
