# Toolchain for the Windows build of the module: 32-bit x86 (the suite's host is a 32-bit
# Windows program), Debian's MinGW-w64 with POSIX threads (std::thread, std::mutex).
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
#         -DR101_MINGW_PREFIXES="<Qt for Windows>;<SQLite for Windows>"
#
# R101_MINGW_PREFIXES lists the install folders of the Windows libraries (Qt, SQLite); only
# they and the MinGW runtime are searched for libraries, headers and packages. Qt's host
# tools (moc, uic, rcc) come from the machine's own Qt of the same version (QT_HOST_PATH).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(_r101_triplet i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
