# Cross-compiling twinsift.exe with Debian's MinGW-w64 for the processor
# that TWINSIFT_WINDOWS_ARCH names: x86_64 (package
# g++-mingw-w64-x86-64-posix) or i686 (package g++-mingw-w64-i686-posix).
set(TWINSIFT_WINDOWS_ARCH x86_64 CACHE STRING "x86_64 or i686")
# The compiler checks run in projects of their own, which need it too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TWINSIFT_WINDOWS_ARCH)
set(target ${TWINSIFT_WINDOWS_ARCH}-w64-mingw32)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TWINSIFT_WINDOWS_ARCH})
set(CMAKE_C_COMPILER ${target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${target}-g++-posix)
set(CMAKE_RC_COMPILER ${target}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
