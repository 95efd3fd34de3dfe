# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64).
# Programs are linked statically, so korvane.exe needs nothing but Windows
# itself; tests and programs run on this machine through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_korvane_mingw x86_64-w64-mingw32)
# The posix thread model: its libstdc++ has std::thread and std::mutex, which
# GoogleTest and the standard library's parallel parts may use.
find_program(CMAKE_C_COMPILER NAMES ${_korvane_mingw}-gcc-posix ${_korvane_mingw}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_korvane_mingw}-g++-posix ${_korvane_mingw}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_korvane_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_korvane_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained program: the C and C++ run time and winpthreads go inside.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest and CMake run the built programs through Wine, quietly, in a Wine
# prefix of the build's own (created on first use), without offering to
# install Wine's .NET and HTML engines, which nothing here needs.
find_program(KORVANE_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(KORVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      /usr/bin/env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
      ${KORVANE_WINE})
endif()
