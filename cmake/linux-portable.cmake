# Building for any x86-64 Linux from glibc 2.28 up: the GCC of the Debian 13
# build root against a Debian 11 root (scripts/portable makes both), so the
# program binds to the old C library's symbols, not to the build root's.
# Used for the static Qt and for linfunc itself.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The root is named by LINFUNC_SYSROOT, else it is this clone's. The
# projects that CMake's checks make read this file again without the
# caller's variables, but in the same process: the environment carries it
# to them, so that they look in the same root.
if(NOT LINFUNC_SYSROOT AND DEFINED ENV{LINFUNC_SYSROOT})
    set(LINFUNC_SYSROOT $ENV{LINFUNC_SYSROOT})
endif()
if(NOT LINFUNC_SYSROOT)
    get_filename_component(LINFUNC_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../build/portable/sysroot ABSOLUTE)
endif()
set(ENV{LINFUNC_SYSROOT} ${LINFUNC_SYSROOT})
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
# tree they were built in (Qt's, linfunc's), files made by the build from the
# top of its build tree.
set(linfunc_prefix_map "-ffile-prefix-map=${CMAKE_BINARY_DIR}/= -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")
set(CMAKE_C_FLAGS_INIT "-pthread ${linfunc_prefix_map}")
set(CMAKE_CXX_FLAGS_INIT "-pthread ${linfunc_prefix_map}")

set(ENV{PKG_CONFIG_SYSROOT_DIR} ${LINFUNC_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR} "${linfunc_multiarch}/pkgconfig:${LINFUNC_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Host programs (moc, rcc, uic from the build root's Qt) come from the build
# root; libraries and headers only from the Debian 11 one.
set(CMAKE_FIND_ROOT_PATH ${LINFUNC_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
