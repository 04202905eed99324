# Core sources: portable C++17, no <windows.h>. A file whose name ends in
# Win32.cpp is a Windows-only twin and is picked for the Windows builds.
file(GLOB_RECURSE _core_all CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/platform/*.cpp
     ${CMAKE_SOURCE_DIR}/src/model/*.cpp
     ${CMAKE_SOURCE_DIR}/src/script/*.cpp
     ${CMAKE_SOURCE_DIR}/src/viewer/*.cpp
     ${CMAKE_SOURCE_DIR}/src/service/*.cpp
     ${CMAKE_SOURCE_DIR}/src/ghost/*.cpp
     ${CMAKE_SOURCE_DIR}/src/surface/*.cpp
     ${CMAKE_SOURCE_DIR}/src/editions/*.cpp)
set(SORVANDEL_CORE_SOURCES "")
foreach(_f IN LISTS _core_all)
  if(_f MATCHES "Win32\\.cpp$")
    if(WIN32)
      list(APPEND SORVANDEL_CORE_SOURCES ${_f})
    endif()
  elseif(_f MATCHES "Posix\\.cpp$")
    if(NOT WIN32)
      list(APPEND SORVANDEL_CORE_SOURCES ${_f})
    endif()
  else()
    list(APPEND SORVANDEL_CORE_SOURCES ${_f})
  endif()
endforeach()
