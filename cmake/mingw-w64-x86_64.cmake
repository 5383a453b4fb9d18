# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model, which
# std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GRB_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GRB_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GRB_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${GRB_MINGW_TRIPLET}-windres)

# Optimized as the Linux build is: GCC 12's -O3 reports overflows inside the standard library
# that cannot happen.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of the C compiler in Release builds")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING
    "Flags of the C++ compiler in Release builds")

set(CMAKE_FIND_ROOT_PATH /usr/${GRB_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages built for Windows outside the compiler's folder (Qt in the cache) are named with
# CMAKE_PREFIX_PATH.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Programs built here run under Wine when the build or the tests start them.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
