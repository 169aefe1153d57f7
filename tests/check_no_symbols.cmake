# Fails when a program holds a symbol whose demangled name contains FORBIDDEN.
#   -DNM=<nm> -DBINARY=<program> -DFORBIDDEN=<text>
execute_process(COMMAND ${NM} -C ${BINARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${BINARY} (${rc})")
endif()
string(FIND "${symbols}" "${FORBIDDEN}" at)
if(NOT at EQUAL -1)
  string(SUBSTRING "${symbols}" ${at} 160 sample)
  message(FATAL_ERROR "${BINARY} holds ${FORBIDDEN} symbols, for example: ${sample}")
endif()
message(STATUS "${BINARY}: no ${FORBIDDEN} symbol")
