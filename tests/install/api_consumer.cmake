# The example of the leap-table options in docs/library.md, built against the installed package and run: it
# reads its own standard input to the end (no line is eaten by a wait for return), prints nothing
# about the table on standard output, and sees a missing table as an error it can act on.
# Needs: BUILD_DIR, PAGE, CONSUMER_DIR, WORK_BASE, CXX_COMPILER, GENERATOR.
string(RANDOM LENGTH 10 tag)
set(work ${WORK_BASE}/api-consumer-${tag})
set(prefix ${work}/prefix)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake)

# The first C++ block after the marker line of the page.
file(READ ${PAGE} readme)
string(FIND "${readme}" "<!-- example: leap-table options -->" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no example marker")
endif()
string(SUBSTRING "${readme}" ${at} -1 rest)
string(REGEX MATCH "```cpp\n(.*)" block "${rest}")
string(FIND "${CMAKE_MATCH_1}" "```" end)
string(SUBSTRING "${CMAKE_MATCH_1}" 0 ${end} example)
file(WRITE ${work}/example.cpp "${example}")

run_checked("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run_checked("consumer configure" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${work}/consumer -G "${GENERATOR}"
            -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
            -DEXAMPLE_SOURCE=${work}/example.cpp)
run_checked("consumer build" ${CMAKE_COMMAND} --build ${work}/consumer)

# Run in an empty directory: the installed table serves, GPS-UTC 18 s in 2026; the inserted second
# of 2016 shows as 23:59:59 of the day before the step as in the classic conversion.
file(MAKE_DIRECTORY ${work}/run)
file(WRITE ${work}/input "2450 311418\n1930 18\n0 0\n")
execute_process(COMMAND ${work}/consumer/gps2utc WORKING_DIRECTORY ${work}/run INPUT_FILE ${work}/input
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected "utc time: 2026/12/23  14:30:00.000\nutc time: 2017/1/1  0:00:00.000\nutc time: 1980/1/6  0:00:00.000\n")
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected OR NOT err STREQUAL "")
  message(FATAL_ERROR "example: status ${rc}\nstdout:\n${out}\nexpected:\n${expected}\nstderr:\n${err}")
endif()

# Without its table it stops before converting, with the reason on standard error.
file(REMOVE ${prefix}/share/timeconv/leapsec.dat)
execute_process(COMMAND ${work}/consumer/gps2utc WORKING_DIRECTORY ${work}/run INPUT_FILE ${work}/input
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT out STREQUAL "" OR NOT err MATCHES "^gps2utc: [^\n]*/leapsec.dat: no leap-second table was found[^\n]*\n$")
  message(FATAL_ERROR "example without a table: status ${rc}\nstdout:\n${out}\nstderr:\n${err}")
endif()

file(REMOVE_RECURSE ${work})
