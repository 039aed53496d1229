# The Windows deployment folder (`cmake --install BUILD --prefix DIR`): everything the suite's
# host needs beside it to load r101.dll, flat, as Windows finds DLLs (the loading program's
# folder first):
#
#   r101.dll, r101.exe              the module and the command-line tool
#   r101gui.dll                     the tool's drawing library (r101.exe pdf loads it)
#   r101ondemand.dll                the module's on-demand library, where it is built (Qt Charts
#                                   or libxlsxwriter found; not with this Qt and library cache)
#   Qt6*.dll, sqlite3.dll           the Qt DLLs the module imports, the SQLite they share
#   libgcc_s_dw2-1.dll (x86_64: libgcc_s_seh-1.dll), libstdc++-6.dll, libwinpthread-1.dll
#                                   the MinGW runtime
#   platforms/  qwindows.dll        Qt's Windows platform plugin (windows, message loop);
#               qoffscreen.dll      r101.exe's, which draws without a display
#   styles/     qwindowsvistastyle.dll   the native look of buttons, combo boxes, grids
#   sqldrivers/ qsqlite.dll, qsqlodbc.dll   the embedded engine and Oracle through ODBC
#   printsupport/                   Qt's print plugins, when this Qt has any
#   translations/                   Qt's texts in the users' language
#   fonts/                          Liberation Sans and DejaVu Sans, the report's faces
#   include/r101exports.h           the exports' declarations, for the host's programmers
#   README-windows.txt
#
# Inputs (cache variables): R101_QT_TRANSLATIONS_DIR and R101_QT_TRANSLATIONS (the languages),
# R101_FONTS_DIR, R101_DEJAVU_FONTS. Qt's .qm catalogues and the font files are the same on every platform: they
# come from the build machine's own packages (qt6-translations-l10n, fonts-liberation2,
# fonts-dejavu-core): the files the Linux build uses.

set(R101_QT_TRANSLATIONS_DIR /usr/share/qt6/translations CACHE PATH "Qt's .qm catalogues to deploy")
set(R101_QT_TRANSLATIONS pt_BR CACHE STRING "Languages of Qt's catalogues to deploy")
set(R101_FONTS_DIR /usr/share/fonts/truetype/liberation2 CACHE PATH "Folder of the Liberation fonts to deploy")
set(R101_DEJAVU_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    CACHE STRING "DejaVu Sans files to deploy")

install(TARGETS r101 RUNTIME DESTINATION . ARCHIVE DESTINATION lib)
# The module's on-demand library (the trend's charts, Excel workbooks), where this Qt has Qt
# Charts or libxlsxwriter is found; r101.dll and r101gui.dll load it from this folder.
if(TARGET r101_ondemand)
  install(TARGETS r101_ondemand LIBRARY DESTINATION .)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/src/host/r101exports.h DESTINATION include)
install(FILES ${PROJECT_SOURCE_DIR}/docs/README-windows.txt DESTINATION .)
if(R101_BUILD_TOOLS)
  # r101.exe loads r101gui.dll, its drawing library, from its own folder.
  install(TARGETS r101_tool RUNTIME DESTINATION .)
  install(TARGETS r101_gui LIBRARY DESTINATION .)
endif()

# Qt's DLLs and plugins, from its imported targets.
foreach(_module Core Gui Widgets Sql PrintSupport)
  install(FILES $<TARGET_FILE:Qt6::${_module}> DESTINATION .)
endforeach()
foreach(_plugin platforms:QWindowsIntegrationPlugin styles:QWindowsVistaStylePlugin
                sqldrivers:QSQLiteDriverPlugin sqldrivers:QODBCDriverPlugin)
  string(REPLACE ":" ";" _plugin "${_plugin}")
  list(GET _plugin 0 _folder)
  list(GET _plugin 1 _target)
  if(NOT TARGET Qt6::${_target})
    message(FATAL_ERROR "The Windows deployment needs Qt's plugin ${_target} (folder ${_folder})")
  endif()
  install(FILES $<TARGET_FILE:Qt6::${_target}> DESTINATION ${_folder})
endforeach()
# r101.exe draws its PDF off screen (as on Linux): Qt's offscreen platform plugin.
if(R101_BUILD_TOOLS)
  if(NOT TARGET Qt6::QOffscreenIntegrationPlugin)
    message(FATAL_ERROR "r101.exe needs Qt's offscreen platform plugin (Qt built without FreeType?)")
  endif()
  install(FILES $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin> DESTINATION platforms)
endif()
# Qt 6 builds the Windows print engine into Qt6PrintSupport.dll; a Qt with print plugins has
# them deployed too.
if(EXISTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/printsupport")
  install(DIRECTORY "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/printsupport/" DESTINATION printsupport)
endif()

# SQLite's DLL lies in the bin folder beside the include folder of its prefix.
get_filename_component(_sqlite_prefix "${SQLite3_INCLUDE_DIRS}" DIRECTORY)
if(NOT EXISTS "${_sqlite_prefix}/bin/sqlite3.dll")
  message(FATAL_ERROR "sqlite3.dll not found beside ${SQLite3_INCLUDE_DIRS}")
endif()
install(FILES "${_sqlite_prefix}/bin/sqlite3.dll" DESTINATION .)

# The MinGW runtime DLLs, as the compiler finds them. GCC's own runtime is named after how it
# unwinds: DWARF tables on 32-bit x86, Windows' SEH tables on x86_64.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_libgcc libgcc_s_seh-1.dll)
else()
  set(_libgcc libgcc_s_dw2-1.dll)
endif()
foreach(_dll ${_libgcc} libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
                  OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
    message(FATAL_ERROR "The MinGW runtime ${_dll} was not found by ${CMAKE_CXX_COMPILER}")
  endif()
  install(FILES "${_path}" DESTINATION .)
endforeach()

# qt_<lang>.qm only names the catalogues it is made of (qtbase_<lang>.qm, ...): all of them.
foreach(_lang IN LISTS R101_QT_TRANSLATIONS)
  file(GLOB _qm "${R101_QT_TRANSLATIONS_DIR}/qt*_${_lang}.qm")
  if(NOT EXISTS "${R101_QT_TRANSLATIONS_DIR}/qt_${_lang}.qm")
    message(FATAL_ERROR "Qt's catalogue qt_${_lang}.qm is not in ${R101_QT_TRANSLATIONS_DIR}")
  endif()
  list(FILTER _qm EXCLUDE REGEX "/(qt_help|qtdeclarative|qtlocation|qtconnectivity|qtserialport|qtwebengine|qtwebsockets)_")
  install(FILES ${_qm} DESTINATION translations)
endforeach()

# The layouts name Arial and MS Sans Serif (served by Liberation Sans) and Verdana (DejaVu Sans).
file(GLOB _fonts "${R101_FONTS_DIR}/LiberationSans-*.ttf")
list(APPEND _fonts ${R101_DEJAVU_FONTS})
foreach(_font IN LISTS _fonts)
  if(NOT EXISTS "${_font}")
    message(FATAL_ERROR "Font file ${_font} not found")
  endif()
endforeach()
if(NOT _fonts MATCHES "LiberationSans-Regular")
  message(FATAL_ERROR "No Liberation Sans in ${R101_FONTS_DIR}")
endif()
install(FILES ${_fonts} DESTINATION fonts)
install(FILES "${R101_FONTS_DIR}/../../../doc/fonts-liberation2/copyright" OPTIONAL
        DESTINATION fonts RENAME LICENSE-Liberation.txt)
install(FILES /usr/share/doc/fonts-dejavu-core/copyright OPTIONAL DESTINATION fonts RENAME LICENSE-DejaVu.txt)

# The DLLs copied as files lose their debug sections, which an integrator has no use for:
# Debian's MinGW runtime carries them (libstdc++-6.dll is 21 MB with them, 2 MB without).
# r101.dll and r101.exe stay as built (the Windows check reads the exports' epilogues from the
# DLL's own disassembly, with its symbols).
if(NOT CMAKE_STRIP)
  message(FATAL_ERROR "The Windows deployment needs the toolchain's strip")
endif()
set(_r101_strip_code [[
  file(GLOB_RECURSE _r101_copied "${CMAKE_INSTALL_PREFIX}/*.dll")
  list(FILTER _r101_copied EXCLUDE REGEX "/r101\\.dll$")
  foreach(_r101_dll IN LISTS _r101_copied)
    execute_process(COMMAND "@CMAKE_STRIP@" --strip-debug "${_r101_dll}" RESULT_VARIABLE _r101_rc)
    if(NOT _r101_rc EQUAL 0)
      message(FATAL_ERROR "Stripping ${_r101_dll} failed")
    endif()
  endforeach()
]])
string(CONFIGURE "${_r101_strip_code}" _r101_strip_code @ONLY)
install(CODE "${_r101_strip_code}")
