# Unpacks the release zip and runs the package tests on what it holds.
#   cmake -DZIP=... -DWORK=... -DWINE_EXEC=... -DTEST_EXE=... -P check_package.cmake
if(NOT EXISTS "${ZIP}")
  message(FATAL_ERROR "no release package at ${ZIP}: build the win32-release package first")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${ZIP}" WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${ZIP}")
endif()
string(REPLACE "/" "\\" wine_dir "Z:${WORK}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "LUMORA_PACKAGE_DIR=${wine_dir}"
          ${WINE_EXEC} ${TEST_EXE} --gtest_filter=Package.*
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "package tests failed")
endif()
