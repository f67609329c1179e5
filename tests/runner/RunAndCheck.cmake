# Runs PROGRAM with ARGS (a ;-list) and checks its exit status and that
# its output (stdout and stderr together) contains EXPECTED_OUTPUT.
execute_process(
  COMMAND ${PROGRAM} ${ARGS}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT status EQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}; output:\n${all}")
endif()
string(FIND "${all}" "${EXPECTED_OUTPUT}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "output lacks \"${EXPECTED_OUTPUT}\":\n${all}")
endif()
