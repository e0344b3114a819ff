# Run after a test program is linked (cmake -P): lists its tests and writes one CTest entry per
# test suite, named <program>/<suite>, that runs the suite's tests in one process.
# Inputs: TEST_PROGRAM, TEST_PREFIX, WORKING_DIR, OUTPUT.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${TEST_PROGRAM} --gtest_list_tests
                WORKING_DIRECTORY ${WORKING_DIR}
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE status
                TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${TEST_PROGRAM} could not list its tests (${status}):\n${listing}${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(entries "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot; a typed or
  # parameterised suite's line goes on with a comment after the dot.
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite ${CMAKE_MATCH_1})
    string(APPEND entries
      "add_test([==[${TEST_PREFIX}/${suite}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${TEST_PREFIX}/${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${entries}")
