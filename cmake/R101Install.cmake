# What `cmake --install` puts under the prefix: the module and its C header, the tools when
# they are built, a CMake package (find_package(R101), target R101::r101) and a pkg-config
# file (r101.pc). Every installed file finds the others relative to itself, so the prefix
# can be chosen at install time (cmake --install BUILD --prefix DIR).
include(CMakePackageConfigHelpers)

# On Windows the prefix is the deployment folder instead: what an integrator copies beside
# the suite's host.
if(WIN32)
  include(R101WindowsDeploy)
  return()
endif()

set(R101_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/R101)

# The module keeps its plain file name libr101.so (no version suffix): the suite's host loads
# it by that name.
install(TARGETS r101 EXPORT R101Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/src/host/r101exports.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/r101)
# The module loads its on-demand library from its own folder.
if(TARGET r101_ondemand)
  install(TARGETS r101_ondemand LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
if(R101_BUILD_TOOLS)
  install(TARGETS r101_tool r101host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # r101 loads its drawing library from its own folder, and that library the module's
  # on-demand library from the same folder.
  install(TARGETS r101_gui LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(TARGET r101_ondemand)
    install(TARGETS r101_ondemand LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endif()

install(EXPORT R101Targets NAMESPACE R101:: DESTINATION ${R101_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/R101Config.cmake.in
  ${PROJECT_BINARY_DIR}/R101Config.cmake
  INSTALL_DESTINATION ${R101_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/R101ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/R101Config.cmake ${PROJECT_BINARY_DIR}/R101ConfigVersion.cmake
  DESTINATION ${R101_CMAKE_DIR})

# r101.pc names its prefix relative to its own folder (${pcfiledir}).
set(_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(R101_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _up "/prefix/${_pc_dir}" "/prefix")
  string(REGEX REPLACE "/$" "" _up "${_up}")
  set(R101_PC_PREFIX "\${pcfiledir}/${_up}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/r101.pc.in ${PROJECT_BINARY_DIR}/r101.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/r101.pc DESTINATION ${_pc_dir})
