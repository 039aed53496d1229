# The part of the MinGW-w64 toolchain files that does not depend on the processor: included by
# mingw-i686.cmake (the shipping target) and mingw-x86_64.cmake (the 64-bit build that runs
# under 64-bit Wine where 32-bit Wine cannot start), after they set _r101_triplet.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${_r101_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_r101_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_r101_triplet}-windres)
set(CMAKE_AR ${_r101_triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_r101_triplet}-gcc-ranlib-posix CACHE FILEPATH "")

# try_compile() projects read this file again: hand them the prefixes too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES R101_MINGW_PREFIXES)
set(CMAKE_FIND_ROOT_PATH /usr/${_r101_triplet} ${R101_MINGW_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT QT_HOST_PATH)  # empty in the cache after a first configure
  set(QT_HOST_PATH /usr)
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR AND EXISTS /usr/lib/x86_64-linux-gnu/cmake/Qt6)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()

# The C++ runtime (libstdc++, libgcc) stays a DLL: Qt's DLLs and the module share it, and an
# exception or a std::string crossing between them needs one runtime.
