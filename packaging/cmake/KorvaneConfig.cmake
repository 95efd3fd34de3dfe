# find_package(Korvane CONFIG): the installed korvane as the imported
# executable Korvane::korvane, and korvane_add_pictures() to convert pictures
# as part of a build.
if(CMAKE_VERSION VERSION_LESS 3.20)
  # Older versions write no DEPFILE for the Makefile generators.
  set(Korvane_FOUND FALSE)
  set(Korvane_NOT_FOUND_MESSAGE "korvane_add_pictures() needs CMake 3.20 or newer, not ${CMAKE_VERSION}")
  return()
endif()
include("${CMAKE_CURRENT_LIST_DIR}/KorvaneTargets.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/KorvanePictures.cmake")
