# cmake -P installandlink.cmake: installs an already built tree into a fresh prefix, checks
# what landed there, builds the hosts of host/ against the installed package (CMake package
# and pkg-config), runs them, and runs the installed r101host, which must find the installed
# module on its own, and the installed r101 with a command that loads its drawing library.
#   BUILD_DIR    the built tree to install     WORK_DIR   scratch folder (emptied first)
#   HOST_DIR     host/ sources                 LIBDIR, BINDIR, INCLUDEDIR  install layout
#   GENERATOR    CMake generator               HOST_FLAGS compile and link flags of the hosts
cmake_minimum_required(VERSION 3.25)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  message(STATUS "${what}: ok ${out}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(f ${LIBDIR}/libr101.so ${INCLUDEDIR}/r101/r101exports.h
          ${LIBDIR}/cmake/R101/R101Config.cmake ${LIBDIR}/cmake/R101/R101ConfigVersion.cmake
          ${LIBDIR}/cmake/R101/R101Targets.cmake ${LIBDIR}/pkgconfig/r101.pc
          ${BINDIR}/r101 ${BINDIR}/libr101gui.so ${BINDIR}/r101host
          ${LIBDIR}/libr101ondemand.so ${BINDIR}/libr101ondemand.so)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run("configure the hosts" ${CMAKE_COMMAND} -S ${HOST_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} "-DCMAKE_C_FLAGS=${HOST_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${HOST_FLAGS}")
run("build the hosts" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
foreach(host host_cmake host_cmake_dlopen host_pkgconfig host_pkgconfig_dlopen)
  run(${host} ${WORK_DIR}/build/${host})
endforeach()

# Loaded (not exit status 3), the module refuses a database file that is not there (1).
execute_process(COMMAND ${prefix}/${BINDIR}/r101host --server sqlite:${WORK_DIR}/none.db
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "installed r101host: exit status ${rc}, expected 1:\n${out}\n${err}")
endif()
message(STATUS "installed r101host loaded the installed module: ${out}${err}")

# The installed r101 finds its drawing library beside itself: the library, loaded, refuses a
# database file that is not there (1), where a tool without it says it cannot load it.
execute_process(COMMAND ${prefix}/${BINDIR}/r101 pdf --db ${WORK_DIR}/none.db --date 10/03/2026 -o ${WORK_DIR}/none.pdf
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR err MATCHES "cannot load the drawing library")
  message(FATAL_ERROR "installed r101 pdf: exit status ${rc}, expected 1 from its drawing library:\n${out}\n${err}")
endif()
message(STATUS "installed r101 pdf loaded its drawing library: ${err}")
