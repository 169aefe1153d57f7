# Runs the reply dump twice: both runs succeed, print the replies of their
# calls and print the same text, so that a diff of two trees' dumps shows
# only what a change did to the replies.
#   -DPROGRAM=<tolvane-reply-dump>
foreach(run first second)
  execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE ${run} ERROR_VARIABLE faults
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed (${rc}):\n${faults}")
  endif()
endforeach()
if(NOT first MATCHES "\n{\"call\":")
  message(FATAL_ERROR "the dump holds no call:\n${first}")
endif()
if(NOT first STREQUAL second)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/replies.first.jsonl "${first}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/replies.second.jsonl "${second}")
  message(FATAL_ERROR "two runs of the reply dump differ: "
    "${CMAKE_CURRENT_BINARY_DIR}/replies.first.jsonl and replies.second.jsonl")
endif()
