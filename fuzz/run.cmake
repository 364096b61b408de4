# Builds the fuzz targets with clang and runs each for a while; a crash or a
# failed check fails the run.
#   cmake -DSOURCE=... -DBUILD=... -DSECONDS=30 -P run.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -DCMAKE_CXX_COMPILER=clang++
                OUTPUT_QUIET RESULT_VARIABLE result)
if(result EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} OUTPUT_QUIET RESULT_VARIABLE result)
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzz target did not build")
endif()
set(fuzz_keywords_options -dict=${SOURCE}/keywords.dict)
foreach(target fuzz_tags fuzz_keywords)
  execute_process(COMMAND ${BUILD}/${target} -max_total_time=${SECONDS} -max_len=600
                          -print_final_stats=1 ${${target}_options}
                  RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
  string(REGEX MATCH "Done [0-9]+ runs" runs "${log}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${target}: ${log}")
  endif()
  message(STATUS "${target}: ${runs}, no failure")
endforeach()
