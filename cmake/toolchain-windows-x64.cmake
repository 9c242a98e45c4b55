# 64-bit Windows with MinGW-w64 (GCC, POSIX threads).
set(POLVEX_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
