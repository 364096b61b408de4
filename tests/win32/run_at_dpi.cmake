# Runs window tests with Wine's screen at another dpi, then puts it back.
#   cmake -DWINE_EXEC=... -DTEST_EXE=... -DDPI=144 -DFILTER=Layout.* -P run_at_dpi.cmake
set(key "HKCU\\Control Panel\\Desktop")
execute_process(COMMAND ${WINE_EXEC} reg add ${key} /v LogPixels /t REG_DWORD /d ${DPI} /f
  OUTPUT_QUIET ERROR_QUIET)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LUMORA_EXPECT_DPI=${DPI}
          ${WINE_EXEC} ${TEST_EXE} --gtest_filter=${FILTER}
  RESULT_VARIABLE result)
execute_process(COMMAND ${WINE_EXEC} reg delete ${key} /v LogPixels /f OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "window tests failed at ${DPI} dpi")
endif()
