# Runs a program that dumps what the back end declares (the command table,
# the records' wire descriptions) and compares its output with the
# checked-in copy that the front end is checked against.
#   -DPROGRAM=<the dump program> -DEXPECTED=<the checked-in copy>
#   -DACTUAL=<where to leave the program's output when they differ>
#   -DWHAT=<what is dumped, for the message>
#   -DFOLLOW_UP=<what else to make agree after regenerating the copy>
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE actual ERROR_VARIABLE faults
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${rc}):\n${faults}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${ACTUAL} "${actual}")
  message(FATAL_ERROR
    "${WHAT} and ${EXPECTED} differ "
    "(the program's own dump: ${ACTUAL}).\n"
    "If the change is meant, regenerate the file with\n"
    "  ${PROGRAM} --write ${EXPECTED}\n"
    "and make ${FOLLOW_UP} agree (npm --prefix frontend test -- src/commands).")
endif()
