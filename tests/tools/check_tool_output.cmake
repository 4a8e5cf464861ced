# Runs xmlparse-events once and checks what it printed.
#   TOOL           the tool
#   OPTIONS        its options, comma separated, or "none"
#   INPUT          the document
#   EXPECTED       file holding the exact expected standard output; a name
#                  ending in "none" checks only the exit status and that a
#                  message went to standard error
#   EXPECTED_EXIT  the expected exit status
set(arguments)
if(NOT OPTIONS STREQUAL "none")
  string(REPLACE "," ";" arguments "${OPTIONS}")
endif()
execute_process(COMMAND ${TOOL} ${arguments} ${INPUT}
  OUTPUT_VARIABLE actual_output
  ERROR_VARIABLE actual_error
  RESULT_VARIABLE actual_exit)

if(NOT actual_exit STREQUAL EXPECTED_EXIT)
  message(FATAL_ERROR "exit status ${actual_exit}, expected ${EXPECTED_EXIT}\n"
    "standard error:\n${actual_error}\nstandard output:\n${actual_output}")
endif()

if(EXPECTED MATCHES "none$")
  if(actual_error STREQUAL "")
    message(FATAL_ERROR "no message on standard error")
  endif()
  message(STATUS "standard error: ${actual_error}")
  return()
endif()

file(READ ${EXPECTED} expected_output)
if(NOT actual_output STREQUAL expected_output)
  message(FATAL_ERROR "output differs from ${EXPECTED}\n"
    "--- expected\n${expected_output}--- actual\n${actual_output}---")
endif()
