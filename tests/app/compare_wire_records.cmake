# Runs the wire-records program and compares its output with the checked-in
# copy that the front end's records are checked against.
#   -DPROGRAM=<tolvane-wire-records> -DEXPECTED=<wireRecords.json>
#   -DACTUAL=<where to leave the program's output when they differ>
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE actual ERROR_VARIABLE faults
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${rc}):\n${faults}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${ACTUAL} "${actual}")
  message(FATAL_ERROR
    "The records' wire descriptions differ from ${EXPECTED} "
    "(the program's own dump: ${ACTUAL}).\n"
    "If the change of a record is meant, regenerate the file with\n"
    "  ${PROGRAM} --write ${EXPECTED}\n"
    "and make the front end's records agree (npm --prefix frontend test -- src/commands).")
endif()
