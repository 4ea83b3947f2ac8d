# Building for any x86-64 Linux from glibc 2.28 up on this Debian machine:
# Debian's own GCC against a Debian 11 root (scripts/portable makes it), so
# the program binds to the old C library's symbols, not to the build
# machine's. Used for the static Qt and for linfunc itself.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

if(NOT LINFUNC_SYSROOT)
    get_filename_component(LINFUNC_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../build/portable/sysroot ABSOLUTE)
endif()
set(CMAKE_SYSROOT ${LINFUNC_SYSROOT})
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

set(linfunc_multiarch ${LINFUNC_SYSROOT}/usr/lib/x86_64-linux-gnu)
# GCC's own start files and libraries come from the compiler; the C
# library's must come from the root, or the host's glibc creeps in through
# its crt files.
set(linfunc_link "-B${linfunc_multiarch}/ -L${linfunc_multiarch} -L${LINFUNC_SYSROOT}/lib/x86_64-linux-gnu -pthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${linfunc_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${linfunc_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${linfunc_link}")
# No build-machine path in the program: sources are named from the top of the
# tree they were built in.
get_filename_component(linfunc_top ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(CMAKE_C_FLAGS_INIT "-pthread -ffile-prefix-map=${linfunc_top}/=")
set(CMAKE_CXX_FLAGS_INIT "-pthread -ffile-prefix-map=${linfunc_top}/=")

set(ENV{PKG_CONFIG_SYSROOT_DIR} ${LINFUNC_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR} "${linfunc_multiarch}/pkgconfig:${LINFUNC_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Host programs (moc, rcc, uic from Debian's Qt) come from the build machine;
# libraries and headers only from the root.
set(CMAKE_FIND_ROOT_PATH ${LINFUNC_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
