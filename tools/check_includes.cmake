# Checks the include direction between the source folders:
#
#   platform <- frame <- graphics, sound <- script <- game;  checker <- frame, platform
#
# A folder includes from itself and the folders below it only, and the engine
# folders include platform's top-level headers only (never a room's). Outside
# platform/ angle-bracket includes are the C++ standard library's, except the
# Ogg decoder in a .cpp file of sound/; the top-level headers of platform/ keep
# to the standard library too.
#
#   cmake -DROOT=<source tree> -P check_includes.cmake
#
# Prints one line per offending include and fails when there is any.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "check_includes: ROOT is not set")
endif()

set(allowed_platform platform)
set(allowed_frame platform frame)
set(allowed_graphics platform frame graphics)
set(allowed_sound platform frame sound)
set(allowed_script platform frame graphics sound script)
set(allowed_game platform frame graphics sound script game)
set(allowed_checker platform frame checker)
set(engine_folders platform frame graphics sound script game checker)

set(problems "")

foreach(folder ${engine_folders})
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include")
    get_filename_component(directory ${file} DIRECTORY)
    get_filename_component(extension ${file} LAST_EXT)
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(target ${CMAKE_MATCH_1})
        string(REGEX REPLACE "/.*" "" top ${target})
        if(NOT top IN_LIST allowed_${folder})
          string(REPLACE ";" ", " may "${allowed_${folder}}")
          list(APPEND problems "${file}: includes \"${target}\" (${folder} may include ${may})")
        elseif(NOT folder STREQUAL "platform" AND top STREQUAL "platform" AND target MATCHES "^platform/.*/")
          list(APPEND problems "${file}: includes \"${target}\" (a platform room; use the headers at the top of platform/)")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(target ${CMAKE_MATCH_1})
        if(folder STREQUAL "platform" AND NOT directory STREQUAL "platform")
          continue()  # the rooms are where the host libraries are used
        endif()
        if(target MATCHES "[./]")
          if(folder STREQUAL "sound" AND extension STREQUAL ".cpp" AND target STREQUAL "vorbis/vorbisfile.h")
            continue()
          endif()
          list(APPEND problems "${file}: includes <${target}> (not a C++ standard header)")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems count)
  foreach(problem ${problems})
    message("${problem}")
  endforeach()
  message(FATAL_ERROR "check_includes: ${count} include(s) against the folder order")
endif()
message("check_includes: every include follows the folder order")
