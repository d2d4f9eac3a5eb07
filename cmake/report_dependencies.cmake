# fmt, CLI11, nlohmann-json and Boost.Math for kalvor-report. A native build
# takes their CMake packages. A cross build takes the same Debian packages'
# headers, all four used header-only: their CMake packages describe the build
# machine's libraries, and their include folder /usr/include must not come
# before the cross compiler's own C library headers, so only the four
# library folders are linked into a folder of the build's own.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(fmt REQUIRED)
  find_package(CLI11 REQUIRED)
  find_package(nlohmann_json REQUIRED)
  find_package(Boost REQUIRED)
  return()
endif()

set(KALVOR_HEADER_ONLY_ROOT /usr/include CACHE PATH
    "Where the headers of fmt, CLI11, nlohmann-json and Boost are for a cross build")
set(headers ${CMAKE_BINARY_DIR}/header-only)
# name:target:header; the header's first folder is the library's.
foreach(library fmt:fmt:fmt/format.h CLI11:CLI11:CLI/CLI.hpp
        nlohmann_json:nlohmann_json:nlohmann/json.hpp
        Boost:headers:boost/math/distributions/non_central_t.hpp)
  string(REPLACE ":" ";" library ${library})
  list(GET library 0 name)
  list(GET library 1 target)
  list(GET library 2 header)
  if(TARGET ${name}::${target})
    # Already made for other programs of the build.
    continue()
  endif()
  string(REGEX REPLACE "/.*" "" folder ${header})
  if(NOT EXISTS ${KALVOR_HEADER_ONLY_ROOT}/${header})
    message(FATAL_ERROR "${name}: no ${KALVOR_HEADER_ONLY_ROOT}/${header}")
  endif()
  file(MAKE_DIRECTORY ${headers})
  file(CREATE_LINK ${KALVOR_HEADER_ONLY_ROOT}/${folder} ${headers}/${folder} SYMBOLIC)
  add_library(${name}::${target} INTERFACE IMPORTED)
  target_include_directories(${name}::${target} SYSTEM INTERFACE ${headers})
endforeach()
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
# Boost.Config marks mingw's thread_local as missing, which Boost.Math, used
# here without threads, reports as a pre-C++11 compiler on every include.
target_compile_definitions(Boost::headers INTERFACE BOOST_MATH_DISABLE_DEPRECATED_03_WARNING)
