# r101_add_test(NAME SOURCES src... LIBS lib... [LEAK_CHECK] [WINDOW_MANAGER])
# One QtTest executable, registered with CTest and run on the offscreen platform.
# LEAK_CHECK: under the sanitizer build, LeakSanitizer fails the test on memory it leaves
# unreleased, less the known internals of Qt, fontconfig and unixODBC (tests/lsan.supp); the
# other tests run without leak detection.
# WINDOW_MANAGER: runs on a real X display with a window manager instead (tests/xvfbwm.sh:
# Xvfb and openbox); skipped where either is missing.
# Each test keeps the settings a user's choices go to in a folder of its own, emptied at the
# start of every CTest run (fixture r101_settings), so no run sees another's choices.
function(r101_add_test name)
  cmake_parse_arguments(T "LEAK_CHECK;WINDOW_MANAGER" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  if(T_WINDOW_MANAGER)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/xvfbwm.sh $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    set(_platform "QT_QPA_PLATFORM=xcb")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(_platform "QT_QPA_PLATFORM=offscreen")
  endif()
  if(T_LEAK_CHECK)
    set(_sanitizer "ASAN_OPTIONS=detect_leaks=1" "LSAN_OPTIONS=${R101_LSAN_OPTIONS}")
  else()
    set(_sanitizer "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 300
    FIXTURES_REQUIRED r101_settings
    ENVIRONMENT "${_platform};LC_ALL=C.UTF-8;R101_SOURCE_DIR=${PROJECT_SOURCE_DIR};R101_BINARY_DIR=${PROJECT_BINARY_DIR};XDG_CONFIG_HOME=${R101_TEST_SETTINGS_DIR}/${name};${_sanitizer}")
endfunction()

# Where the tests' user settings go (see r101_add_test).
set(R101_TEST_SETTINGS_DIR "${PROJECT_BINARY_DIR}/test-settings")

# LeakSanitizer's options for the leak-checked tests and the fuzzers (scripts/fuzz.sh).
set(R101_LSAN_OPTIONS "suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")

# r101_add_library(NAME SOURCES src... LIBS lib...): a static part of the module.
function(r101_add_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

# r101_apply_compile_rules(DIR): the project's warnings and Qt's stricter string rules on every
# target defined in DIR and below it. Set per target, they never reach a build that adds this
# project with add_subdirectory().
function(r101_apply_compile_rules dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    if(_type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      foreach(_flag -Wall -Wextra -Wsuggest-override -Werror=return-type)
        target_compile_options(${_t} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${_flag}>)
      endforeach()
      target_compile_definitions(${_t} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_FOREACH)
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_d IN LISTS _subdirs)
    r101_apply_compile_rules(${_d})
  endforeach()
endfunction()

# The file name of the module's on-demand library (src/reports/r101/ondemand).
if(WIN32)
  set(R101_ONDEMAND_FILE_NAME r101ondemand.dll)
else()
  set(R101_ONDEMAND_FILE_NAME ${CMAKE_SHARED_MODULE_PREFIX}r101ondemand${CMAKE_SHARED_MODULE_SUFFIX})
endif()

# r101_ondemand_beside(TARGET...): the module's on-demand library copied into this folder's
# build output, for TARGETs built here that carry the module's code (a copy of the module, a
# program or library linking its static parts) and so load the library from their own
# folder. The copy follows every rebuild of the library. Nothing where it is not built.
function(r101_ondemand_beside)
  if(NOT TARGET r101_ondemand)
    return()
  endif()
  file(RELATIVE_PATH _folder ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  string(MAKE_C_IDENTIFIER "r101_ondemand_in_${_folder}" _copy_target)
  if(NOT TARGET ${_copy_target})
    set(_copy ${CMAKE_CURRENT_BINARY_DIR}/${R101_ONDEMAND_FILE_NAME})
    add_custom_command(OUTPUT ${_copy}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:r101_ondemand> ${_copy}
      DEPENDS r101_ondemand $<TARGET_FILE:r101_ondemand>
      COMMENT "Placing the on-demand library in ${_folder}")
    add_custom_target(${_copy_target} DEPENDS ${_copy})
  endif()
  foreach(_target IN LISTS ARGN)
    add_dependencies(${_target} ${_copy_target})
  endforeach()
endfunction()
