# Sources of the two libraries.
#   sorvandel_core:  portable C++17, no <windows.h>; in the Windows builds
#                    also the Win32 twins of the platform's Posix files
#                    (file input and output, and the code page they need).
#   sorvandel_shell: every other file whose name ends in Win32.cpp: windows,
#                    dialogs, threads, the browser, HTTP, shared memory,
#                    plug-in DLLs. Windows builds only.
# The programs' entries (src/editions/*ProgramWin32.cpp) belong to neither:
# each program lists its own.
get_filename_component(_src_dir ${CMAKE_CURRENT_LIST_DIR}/../src ABSOLUTE)
file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${_src_dir}/*.cpp)
set(SORVANDEL_CORE_SOURCES "")
set(SORVANDEL_SHELL_SOURCES "")
foreach(_f IN LISTS _all)
  get_filename_component(_name ${_f} NAME)
  if(_name MATCHES "ProgramWin32\\.cpp$")
    continue()
  elseif(_name MATCHES "Win32\\.cpp$")
    if(NOT WIN32)
      continue()
    endif()
    string(REGEX REPLACE "Win32\\.cpp$" "Posix.cpp" _twin ${_f})
    if(EXISTS ${_twin} OR _name STREQUAL "CodePageWin32.cpp")
      list(APPEND SORVANDEL_CORE_SOURCES ${_f})
    else()
      list(APPEND SORVANDEL_SHELL_SOURCES ${_f})
    endif()
  elseif(_name MATCHES "Posix\\.cpp$")
    if(NOT WIN32)
      list(APPEND SORVANDEL_CORE_SOURCES ${_f})
    endif()
  else()
    list(APPEND SORVANDEL_CORE_SOURCES ${_f})
  endif()
endforeach()
