# Runs VALIDATOR on FILE with ARGS (comma-separated) and passes only when it exits 1 and its
# report holds the line EXPECT.
string(REPLACE "," ";" args "${ARGS}")
execute_process(COMMAND ${VALIDATOR} ${args} ${FILE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit 1, got ${rc}:\n${out}${err}")
endif()
string(FIND "${out}${err}" "${EXPECT}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected the line '${EXPECT}' in:\n${out}${err}")
endif()
