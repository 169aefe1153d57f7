# cmake -DSAMPLEFILL=<program> -P check_output.cmake
#
# Starts the demo-data loader in several ways and fails unless every run
# writes exactly the one refusal line to standard error, nothing to standard
# output, and ends with status 1.

if(NOT DEFINED SAMPLEFILL OR NOT EXISTS "${SAMPLEFILL}")
  message(FATAL_ERROR "SAMPLEFILL must name the built program (got '${SAMPLEFILL}')")
endif()

set(expected_stderr "samplefill est désactivé en build release (debug uniquement).\n")

function(check label)
  execute_process(COMMAND ${ARGN}
                  INPUT_FILE /dev/null
                  OUTPUT_VARIABLE out
                  ERROR_VARIABLE err
                  RESULT_VARIABLE status)
  set(problems "")
  if(NOT status STREQUAL "1")
    string(APPEND problems "\n  exit status: '${status}' instead of 1")
  endif()
  if(NOT out STREQUAL "")
    string(APPEND problems "\n  stdout not empty: '${out}'")
  endif()
  if(NOT err STREQUAL expected_stderr)
    string(APPEND problems "\n  stderr: '${err}'\n  wanted: '${expected_stderr}'")
  endif()
  if(problems STREQUAL "")
    message(STATUS "ok: ${label}")
  else()
    message(SEND_ERROR "${label}:${problems}")
  endif()
endfunction()

check("no arguments" "${SAMPLEFILL}")
check("with arguments" "${SAMPLEFILL}" --count 50 --db /nonexistent/workspace.db extra)
check("help-like argument" "${SAMPLEFILL}" --help)
check("empty environment" env -i "${SAMPLEFILL}")
# (Lines, not ';': a ';' would split the command into list items.)
check("from a shell script" sh -c "\"$0\" one two\nstatus=$?\nexit $status" "${SAMPLEFILL}")
