# 32-bit Windows with MinGW-w64 (GCC, POSIX threads), the target the design was made for.
set(POLVEX_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
# Floating-point arithmetic in SSE registers, as on the 64-bit targets, rather than in the x87
# unit's extended precision, so that the same scene gives the same pixels on every target; the
# fillers' 16-byte vectors use SSE2 too.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
