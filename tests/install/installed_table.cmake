# The programs find the table installed with them, relative to their own executable: from an install
# prefix, from a copy of that prefix moved elsewhere and from the unpacked Debian package, run in an
# empty directory, they use it silently (GPS-UTC 18 s in 2026, no notice, no wait).
# Needs: BUILD_DIR, WORK_BASE, CPACK, BINDIR, DATADIR.
string(RANDOM LENGTH 10 tag)
set(work ${WORK_BASE}/installed-table-${tag})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/run)

include(${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake)

# expect_todays_offsets(BINDIR_PATH WHERE)
function(expect_todays_offsets bin where)
  set(cases
    "weekconv|2450/311418|Enter week/second gps time: 2450 311418.000\nshuttle time: 2026 30897000.000\nutc time: 2026/12/23  14:30:00.000\nJD: 2461398.104167\nGMT: 2026/357:14:30:00.000\n|0"
    "dateconv|2026/12/23 14:30:00|YYYY/MM/DD HH:MM:SS.SSS\nutc time: 2026/12/23  14:30:00.000\nJD: 2461398.104167\nshuttle time: 2026 30897000.000\nGMT: 2026/357:14:30:00.000\ngps time: 2450 311418.000\n|1"
    "doyconv|2026:357:00:00:00|YYYY:DDD:HH:MM:SS.SSS\nJD: 2461397.500000\ngps time: 2450 259218.000\nutc time: 2026/12/23  0:00:00.000\n|1")
  foreach(c IN LISTS cases)
    string(REPLACE "|" ";" parts "${c}")
    list(GET parts 0 program)
    list(GET parts 1 input)
    list(GET parts 2 expected)
    list(GET parts 3 status)
    string(REPLACE "\\n" "\n" expected "${expected}")
    file(WRITE ${work}/input "${input}\n")
    execute_process(COMMAND ${bin}/${program} WORKING_DIRECTORY ${work}/run INPUT_FILE ${work}/input
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
    if(NOT rc STREQUAL status OR NOT out STREQUAL expected OR NOT err STREQUAL "")
      message(FATAL_ERROR "${where}: ${program}: status ${rc}\nstdout:\n${out}\nexpected:\n${expected}\nstderr:\n${err}")
    endif()
    # The command line names the table it found.
    execute_process(COMMAND ${bin}/${program} --version WORKING_DIRECTORY ${work}/run
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES
       "\nleap second table: [^\n]*/share/timeconv/leapsec\\.dat, 28 entries, last step 2017-01-01: TAI-UTC 37 s\n$")
      message(FATAL_ERROR "${where}: ${program} --version: status ${rc}\nstdout:\n${out}\nstderr:\n${err}")
    endif()
  endforeach()
endfunction()

run_checked("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${work}/prefix)
expect_todays_offsets(${work}/prefix/${BINDIR} "install prefix")

file(RENAME ${work}/prefix ${work}/moved)
expect_todays_offsets(${work}/moved/${BINDIR} "moved prefix")

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(FATAL_ERROR "dpkg-deb is needed to check the package (apt-get install dpkg)")
endif()
run_checked("cpack" ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${work}/deb)
file(GLOB debs ${work}/deb/timeconv_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one timeconv package in ${work}/deb, found: ${debs}")
endif()
run_checked("dpkg-deb -x" ${DPKG_DEB} -x ${debs} ${work}/root)
expect_todays_offsets(${work}/root/usr/${BINDIR} "unpacked package")

file(REMOVE_RECURSE ${work})
