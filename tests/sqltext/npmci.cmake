# cmake -P npmci.cmake -DSOURCE_DIR=... -DDEST_DIR=...
# Installs the pinned npm packages of SOURCE_DIR (package.json + package-lock.json) into
# DEST_DIR with `npm ci`, unless the same lock file is installed there already. The packages
# come from npm's cache on this machine when it has them (the lock file pins each one by its
# hash), else from the registry. Without npm or the registry nothing is installed and
# DEST_DIR/install-status.txt says why: the tests that need the packages skip with that
# reason, and the build goes on. Package scripts are not run.
cmake_minimum_required(VERSION 3.25)

set(status ${DEST_DIR}/install-status.txt)
file(MAKE_DIRECTORY ${DEST_DIR})
file(SHA256 ${SOURCE_DIR}/package-lock.json lock_hash)
set(stamp ${DEST_DIR}/node_modules/.installed-lock)
if(EXISTS ${stamp})
  file(READ ${stamp} installed)
  if(installed STREQUAL lock_hash)
    message(STATUS "npm packages up to date in ${DEST_DIR}")
    return()
  endif()
endif()

find_program(NPM npm)
if(NOT NPM)
  file(WRITE ${status} "npm is not installed")
  message(STATUS "npm is not installed: nothing installed")
  return()
endif()
file(COPY ${SOURCE_DIR}/package.json ${SOURCE_DIR}/package-lock.json DESTINATION ${DEST_DIR})
execute_process(
  COMMAND ${NPM} ci --prefix ${DEST_DIR} --prefer-offline --ignore-scripts --no-audit --no-fund --loglevel=error
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
if(NOT rc EQUAL 0)
  file(REMOVE_RECURSE ${DEST_DIR}/node_modules)
  file(WRITE ${status} "npm ci failed (${rc}), is the npm registry reachable?\n${err}")
  message(STATUS "npm ci failed (${rc}):\n${out}\n${err}")
  return()
endif()
file(WRITE ${stamp} "${lock_hash}")
file(WRITE ${status} "installed")
message(STATUS "npm packages installed in ${DEST_DIR}")
