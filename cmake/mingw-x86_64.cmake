# Toolchain for a 64-bit Windows build of the module with Debian's MinGW-w64 (POSIX threads).
# The suite's host is 32-bit (mingw-i686.cmake builds what ships); this build exists to run the
# module's Windows code under 64-bit Wine on machines that cannot start 32-bit Wine.
#
#   cmake -S . -B build/windows-x86_64/build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
#         -DR101_MINGW_PREFIXES="<Qt for Windows, x86_64>;<SQLite for Windows, x86_64>"
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(_r101_triplet x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
