# Runs the command-table program and compares its output with the checked-in
# copy that the front end's command map is checked against.
#   -DPROGRAM=<tolvane-command-table> -DEXPECTED=<commandTable.json>
#   -DACTUAL=<where to leave the program's output when they differ>
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE actual RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${rc})")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${ACTUAL} "${actual}")
  message(FATAL_ERROR
    "The command table differs from ${EXPECTED} "
    "(the table's own dump: ${ACTUAL}).\n"
    "If the change of the table is meant, regenerate the file with\n"
    "  ${PROGRAM} --write ${EXPECTED}\n"
    "and make frontend/src/commands/commandMap.ts agree (npm --prefix frontend test -- src/commands).")
endif()
