# Builds the fuzz target with clang and runs it for a while; a crash or a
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
execute_process(COMMAND ${BUILD}/fuzz_tags -max_total_time=${SECONDS} -max_len=600
                        -print_final_stats=1
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
string(REGEX MATCH "Done [0-9]+ runs" runs "${log}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${log}")
endif()
message(STATUS "${runs}, no failure")
