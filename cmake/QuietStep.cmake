# Runs a command with its output kept in a log, and shows the log only when the command fails:
#   cmake -DLOG=FILE -P QuietStep.cmake -- COMMAND [ARG]...
# The web page's own build uses it, so that its configuring (emscripten's checks, which find no x87
# there) does not read as part of the native build's.
set(command)
set(seen_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(seen_separator)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(seen_separator TRUE)
  endif()
endforeach()
execute_process(COMMAND ${command} OUTPUT_FILE ${LOG} ERROR_FILE ${LOG} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(READ ${LOG} output)
  message("${output}")
  message(FATAL_ERROR "failed (status ${rc}); the output above is also in ${LOG}")
endif()
