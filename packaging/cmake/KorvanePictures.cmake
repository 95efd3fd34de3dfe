# korvane_add_pictures(<target> [ALL]
#                      KINDS <kind options...>
#                      OUTPUT_DIR <dir>
#                      [COLORS <n>] [PALETTE <file> | KEEP_PALETTE <file>]
#                      [FRAME <w>x<h> [SKIP_EMPTY] [SKIP_DUPLICATES]]
#                      PICTURES <files...>)
#
# A custom target <target> that converts each picture with its own custom
# command, whose OUTPUT is exactly the files korvane writes for it: for
# PICTURES a/title.bmp and KINDS --rl16 --text-rl, <dir>/title_16.RL,
# <dir>/title.TRL and <dir>/title.PAL. Each command writes a depfile (DEPFILE)
# naming the picture it read, so that changing one picture converts only that
# one again, and a build with nothing changed runs nothing. KINDS are
# korvane's kind options (--flat16 ... --trans-bmp, or --all); COLORS and
# PALETTE are passed on as --colors and --palette, KEEP_PALETTE (with COLORS)
# as --keep-palette, and the palette file is a dependency of every picture. A
# relative OUTPUT_DIR is taken in the current binary folder, relative
# PICTURES, PALETTE and KEEP_PALETTE in the current source folder;
# the output folder is made when missing. ALL adds the target to the default
# build; otherwise name it in add_dependencies() of what needs the files.
#
# With FRAME, each picture is a sprite sheet cut into frames of <w> by <h>
# pixels (korvane --frame --manifest, and --skip-empty, --skip-duplicates):
# which frames write files is known only once the sheet is read, so the
# command's OUTPUT is the sheet's manifest, <dir>/<name>.json, written last
# and only when the whole sheet converted, and the command depends on the
# sheet (and the palette file) alone.

include_guard(GLOBAL)
# The policies of CMake 3.20, recorded with the function whatever the calling
# project asks for: CMP0116 has CMake take each DEPFILE's paths as it must.
cmake_policy(VERSION 3.20)

# Each kind option and the suffixes of the files it writes, in the order
# korvane writes them (the order of the kinds is fixed, whatever order KINDS
# gives them in).
set(_korvane_kinds --flat16 --flat256 --rl16 --rl256 --text-rl --trans-bmp)
set(_korvane_suffixes--flat16 .GRP _16.PAL)
set(_korvane_suffixes--flat256 .GRP _256.PAL)
set(_korvane_suffixes--rl16 _16.RL)
set(_korvane_suffixes--rl256 _256.RL)
set(_korvane_suffixes--text-rl .TRL .PAL)
set(_korvane_suffixes--trans-bmp _F.bmp _F_a.bmp)

function(korvane_add_pictures target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ALL;SKIP_EMPTY;SKIP_DUPLICATES" "OUTPUT_DIR;COLORS;PALETTE;KEEP_PALETTE;FRAME"
                        "KINDS;PICTURES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "korvane_add_pictures(${target}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_KINDS)
    message(FATAL_ERROR "korvane_add_pictures(${target}): KINDS names no kind (--flat16 ... --trans-bmp, --all)")
  endif()
  if(NOT arg_OUTPUT_DIR)
    message(FATAL_ERROR "korvane_add_pictures(${target}): OUTPUT_DIR is missing")
  endif()
  if(NOT arg_PICTURES)
    message(FATAL_ERROR "korvane_add_pictures(${target}): PICTURES names no picture")
  endif()

  # The kinds asked for, in korvane's fixed order.
  set(wanted)
  foreach(kind IN LISTS arg_KINDS)
    if(kind STREQUAL "--all")
      list(APPEND wanted ${_korvane_kinds})
    elseif(kind IN_LIST _korvane_kinds)
      list(APPEND wanted ${kind})
    else()
      message(FATAL_ERROR "korvane_add_pictures(${target}): '${kind}' is not a kind option (${_korvane_kinds} or --all)")
    endif()
  endforeach()
  set(kinds)
  set(suffixes)
  foreach(kind IN LISTS _korvane_kinds)
    if(kind IN_LIST wanted)
      list(APPEND kinds ${kind})
      list(APPEND suffixes ${_korvane_suffixes${kind}})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suffixes) # the .GRP of both flat kinds is one file

  cmake_path(ABSOLUTE_PATH arg_OUTPUT_DIR BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE OUTPUT_VARIABLE out)
  set(options)
  if(DEFINED arg_FRAME)
    if(NOT arg_FRAME MATCHES "^[1-9][0-9]*x[1-9][0-9]*$")
      message(FATAL_ERROR "korvane_add_pictures(${target}): FRAME '${arg_FRAME}' is not <width>x<height>, such as 32x48")
    endif()
    list(APPEND options --frame ${arg_FRAME} --manifest)
    # A sheet's frames are known only once it is read: its manifest stands for them.
    set(suffixes .json)
  elseif(arg_SKIP_EMPTY OR arg_SKIP_DUPLICATES)
    message(FATAL_ERROR "korvane_add_pictures(${target}): SKIP_EMPTY and SKIP_DUPLICATES need FRAME")
  endif()
  if(arg_SKIP_EMPTY)
    list(APPEND options --skip-empty)
  endif()
  if(arg_SKIP_DUPLICATES)
    list(APPEND options --skip-duplicates)
  endif()
  set(palette)
  if(DEFINED arg_COLORS)
    list(APPEND options --colors ${arg_COLORS})
  endif()
  if(DEFINED arg_PALETTE)
    cmake_path(ABSOLUTE_PATH arg_PALETTE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE
               palette)
    list(APPEND options --palette ${palette})
  endif()
  if(DEFINED arg_KEEP_PALETTE)
    if(DEFINED arg_PALETTE OR NOT DEFINED arg_COLORS)
      message(FATAL_ERROR "korvane_add_pictures(${target}): KEEP_PALETTE needs COLORS and excludes PALETTE")
    endif()
    cmake_path(ABSOLUTE_PATH arg_KEEP_PALETTE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE
               palette)
    list(APPEND options --keep-palette ${palette})
  endif()

  set(depfolder "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.korvane")
  file(MAKE_DIRECTORY "${depfolder}")
  set(all_outputs)
  set(names)
  foreach(picture IN LISTS arg_PICTURES)
    cmake_path(ABSOLUTE_PATH picture BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE source)
    # NAME is the file name without its last extension, as korvane names it.
    cmake_path(GET source STEM LAST_ONLY name)
    if(name IN_LIST names)
      message(FATAL_ERROR "korvane_add_pictures(${target}): two pictures named '${name}' would write the same files "
                          "into ${out}")
    endif()
    list(APPEND names "${name}")

    set(outputs)
    foreach(suffix IN LISTS suffixes)
      list(APPEND outputs "${out}/${name}${suffix}")
    endforeach()
    # One depfile for each picture's command, beside CMake's own files. The
    # Ninja generators pass it through cmake_transform_depfile, which (in
    # CMake 3.25 at least) writes a "$" back without escaping it; Ninja would
    # then read another name and convert the picture at every build. Such a
    # picture goes without: DEPENDS names all that its depfile would.
    list(LENGTH names number)
    set(depfile "${depfolder}/${number}.d")
    set(depfile_options --depfile "${depfile}")
    set(depfile_argument DEPFILE "${depfile}")
    if(source MATCHES "[$]" OR out MATCHES "[$]")
      set(depfile_options)
      set(depfile_argument)
    endif()
    # A sheet's depfile names every frame's file as a target, which Ninja
    # refuses for outputs the command does not declare; DEPENDS names all
    # that the manifest is made from.
    if(DEFINED arg_FRAME)
      set(depfile_options)
      set(depfile_argument)
    endif()
    string(REPLACE ";" " " kind_list "${kinds}")
    add_custom_command(
      OUTPUT ${outputs}
      COMMAND Korvane::korvane -q ${kinds} ${options} -o "${out}" ${depfile_options} -- "${source}"
      # A new korvane may write other bytes: converted again when it changes.
      DEPENDS "${source}" ${palette} "$<TARGET_FILE:Korvane::korvane>"
      ${depfile_argument}
      COMMENT "Converting ${picture} (${kind_list})"
      VERBATIM)
    list(APPEND all_outputs ${outputs})
  endforeach()

  if(arg_ALL)
    add_custom_target(${target} ALL DEPENDS ${all_outputs})
  else()
    add_custom_target(${target} DEPENDS ${all_outputs})
  endif()
endfunction()
