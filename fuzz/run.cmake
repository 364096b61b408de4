# Builds the fuzz targets with clang, or runs one of them for a while; a crash
# or a failed check fails the run.
#   cmake -DSOURCE=... -DBUILD=... -P run.cmake                 (build)
#   cmake -DBUILD=... -DTARGET=fuzz_tags -DSECONDS=30 -P run.cmake  (run)
if(NOT TARGET)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G Ninja
                          -DCMAKE_CXX_COMPILER=clang++
                  OUTPUT_QUIET RESULT_VARIABLE result)
  if(result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} OUTPUT_QUIET RESULT_VARIABLE result)
  endif()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fuzz targets did not build")
  endif()
  return()
endif()
set(fuzz_keywords_options -dict=${CMAKE_CURRENT_LIST_DIR}/keywords.dict)
execute_process(COMMAND ${BUILD}/${TARGET} -max_total_time=${SECONDS} -max_len=600
                        -print_final_stats=1 ${${TARGET}_options}
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
string(REGEX MATCH "Done [0-9]+ runs" runs "${log}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TARGET}: ${log}")
endif()
message(STATUS "${TARGET}: ${runs}, no failure")
