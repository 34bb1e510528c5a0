# A manual page renders without warnings with groff, and man shows it from a file.
# Needs: PAGE, NAME (the program, as in the page's title).
find_program(GROFF groff)
find_program(MAN man)
if(NOT GROFF OR NOT MAN)
  message(FATAL_ERROR "groff and man are needed to check the manual pages (apt-get install groff-base man-db)")
endif()

execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                INPUT_FILE /dev/null)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL "")
  message(FATAL_ERROR "groff -man -ww -z ${PAGE}: status ${rc}\n${out}${err}")
endif()

# -P cat and a fixed width: no pager, no terminal.
execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 ${MAN} -l -P cat ${PAGE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err INPUT_FILE /dev/null)
string(TOUPPER "${NAME}" title)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "man -l ${PAGE}: status ${rc}\n${err}")
endif()
foreach(heading IN ITEMS "${title}\\(1\\)" "\nNAME\n +${NAME} +- " "\nSYNOPSIS\n" "\nDESCRIPTION\n" "\nOPTIONS\n"
                         "\nFIELDS\n" "\nLEAP SECOND TABLE\n" "\nEXIT STATUS\n" "\nEXAMPLES\n" "\nFILES\n" "\nSEE ALSO\n")
  if(NOT out MATCHES "${heading}")
    message(FATAL_ERROR "man -l ${PAGE} shows no '${heading}':\n${out}")
  endif()
endforeach()
