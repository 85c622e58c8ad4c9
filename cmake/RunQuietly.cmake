# Runs one command and shows what it printed only when it fails, so that a
# generator's banner does not end up in every build's output.
# Usage: cmake -DQUIET_COMMAND="prog;arg;..." -P RunQuietly.cmake
execute_process(COMMAND ${QUIET_COMMAND}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${output}")
endif()
