# The toolchain file of the web build (cmake --preset web): Emscripten's own,
# from wherever the installed Emscripten keeps it (/usr/share/emscripten with
# Debian's package), so that the core's source lists stay in CMakeLists.txt.
if(NOT KORVANE_EMSCRIPTEN_ROOT)
  execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT EXISTS "${root}/cmake/Modules/Platform/Emscripten.cmake")
    message(FATAL_ERROR "Emscripten not found: install it (bash scripts/web.sh)")
  endif()
  set(KORVANE_EMSCRIPTEN_ROOT "${root}" CACHE PATH "Where Emscripten is installed")
endif()
include("${KORVANE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
