# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads).
# Used for the cross-built Qt and for linfunc itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LINFUNC_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LINFUNC_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LINFUNC_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LINFUNC_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LINFUNC_MINGW_TRIPLE})
# Host programs (moc, rcc, uic from Debian's Qt) come from the build machine;
# libraries, headers and packages only from the Windows side.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
