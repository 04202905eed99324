# 32-bit Windows: the deliverables (surface plug-ins are 32-bit DLLs).
set(MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
