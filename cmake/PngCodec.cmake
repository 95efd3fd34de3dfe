# The system's PNG codec, in one place for everything that reads or writes
# PNG: libspng (Debian's libspng-dev) on Linux and macOS, and in the web page
# (built from Debian's source), the Windows Imaging Component on Windows,
# which is part of Windows, so korvane.exe stays one file.
#
# Gives the interface target korvane_png_codec, to link, and
# KORVANE_PNG_CODEC ("spng" or "wic"), the suffix of the source files that
# hold the glue: image/png_reader_${KORVANE_PNG_CODEC}.cpp and
# image/png_writer_${KORVANE_PNG_CODEC}.cpp.
add_library(korvane_png_codec INTERFACE)
if(WIN32)
  set(KORVANE_PNG_CODEC wic)
  target_link_libraries(korvane_png_codec INTERFACE windowscodecs ole32)
else()
  set(KORVANE_PNG_CODEC spng)
  find_path(KORVANE_SPNG_INCLUDE_DIR spng.h)
  find_library(KORVANE_SPNG_LIBRARY NAMES spng)
  if(NOT KORVANE_SPNG_INCLUDE_DIR OR NOT KORVANE_SPNG_LIBRARY)
    message(FATAL_ERROR "libspng not found: install libspng-dev (bash scripts/setup.sh)")
  endif()
  target_include_directories(korvane_png_codec SYSTEM INTERFACE ${KORVANE_SPNG_INCLUDE_DIR})
  target_link_libraries(korvane_png_codec INTERFACE ${KORVANE_SPNG_LIBRARY})
  # A static libspng (the web build's, made by scripts/web.sh) brings no
  # zlib of its own.
  if(KORVANE_SPNG_LIBRARY MATCHES "${CMAKE_STATIC_LIBRARY_SUFFIX}$")
    find_package(ZLIB REQUIRED)
    target_compile_definitions(korvane_png_codec INTERFACE SPNG_STATIC)
    target_link_libraries(korvane_png_codec INTERFACE ZLIB::ZLIB)
  endif()
endif()
