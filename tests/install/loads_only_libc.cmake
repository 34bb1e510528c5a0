# The programs load the C library and nothing else: no maths library, no libstdc++, and none of the
# static C++ runtime (its exceptions and heap would show as imports of malloc and abort), each of
# which would add to the dynamic linking of every run.
# Needs: READELF, PROGRAMS (the programs' paths, separated by "|"); START_CODE_IMPORTS: those of
# the symbols that the C library's start code imports itself on this processor.
string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${READELF} -d -W ${program} RESULT_VARIABLE rc OUTPUT_VARIABLE dynamic ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "readelf -d ${program}: ${err}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${dynamic}")
  string(REGEX REPLACE "\\(NEEDED\\)[^[\n]*\\[([^]\n]*)\\]" "\\1" needed "${needed}")
  # The C library's own dynamic loader, which starts every program anyway, may be named too: on
  # aarch64 it holds the stack protector's guard.
  execute_process(COMMAND ${READELF} -l -W ${program} OUTPUT_VARIABLE headers)
  if(headers MATCHES "interpreter: [^]\n]*/([^]/\n]+)\\]")
    list(REMOVE_ITEM needed ${CMAKE_MATCH_1})
  endif()
  if(NOT needed STREQUAL "libc.so.6")
    message(FATAL_ERROR "${program} loads ${needed}; it should load libc.so.6 alone")
  endif()
  execute_process(COMMAND ${READELF} --dyn-syms -W ${program} OUTPUT_VARIABLE symbols)
  foreach(symbol IN ITEMS malloc abort)
    list(FIND START_CODE_IMPORTS ${symbol} at)
    if(at GREATER -1)
      continue()
    endif()
    if(symbols MATCHES " UND ${symbol}(@|\n)")
      message(FATAL_ERROR "${program} imports ${symbol}: something of the C++ runtime is linked in")
    endif()
  endforeach()
endforeach()
