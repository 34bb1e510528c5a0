# Builds the Debian package with cpack, checks its control fields and contents, unpacks it and runs
# an unpacked program next to a link to the unpacked table.
# Needs: BUILD_DIR, WORK_BASE, CPACK, BINDIR, LIBDIR, INCLUDEDIR, MANDIR, DATADIR.
string(RANDOM LENGTH 10 tag)
set(work ${WORK_BASE}/debian-package-${tag})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake)

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(FATAL_ERROR "dpkg-deb is needed to check the package (apt-get install dpkg)")
endif()

run_checked("cpack" ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${work})
file(GLOB debs ${work}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${work}, found: ${debs}")
endif()

run_checked("dpkg-deb -f" ${DPKG_DEB} -f ${debs} Package Maintainer)
if(NOT run_out MATCHES "Package: timeconv\n" OR NOT run_out MATCHES "Maintainer: [^\n]+<[^>\n]+>")
  message(FATAL_ERROR "control fields:\n${run_out}")
endif()

run_checked("dpkg-deb -c" ${DPKG_DEB} -c ${debs})
set(listing "${run_out}")
foreach(f IN ITEMS
    ${BINDIR}/weekconv ${BINDIR}/dateconv ${BINDIR}/doyconv
    ${MANDIR}/man1/weekconv.1 ${MANDIR}/man1/dateconv.1 ${MANDIR}/man1/doyconv.1
    ${DATADIR}/timeconv/leapsec.dat
    ${LIBDIR}/libtimelib.a
    ${INCLUDEDIR}/timelib/time_records.h ${INCLUDEDIR}/timelib/time_converter.h
    ${LIBDIR}/cmake/timelib/timelibConfig.cmake ${LIBDIR}/cmake/timelib/timelibConfigVersion.cmake
    ${LIBDIR}/cmake/timelib/timelibTargets.cmake)
  string(REPLACE "." "\\." pattern "./usr/${f}")
  string(REPLACE "+" "\\+" pattern "${pattern}")
  if(NOT listing MATCHES " ${pattern}\n")
    message(FATAL_ERROR "the package lacks /usr/${f}:\n${listing}")
  endif()
endforeach()
foreach(program IN ITEMS weekconv dateconv doyconv)
  if(NOT listing MATCHES "-rwxr-xr-x root/root [^\n]* \\./usr/${BINDIR}/${program}\n")
    message(FATAL_ERROR "${program} is not an executable owned by root:\n${listing}")
  endif()
endforeach()

run_checked("dpkg-deb -x" ${DPKG_DEB} -x ${debs} ${work}/root)
file(MAKE_DIRECTORY ${work}/run)
file(CREATE_LINK ${work}/root/usr/${DATADIR}/timeconv/leapsec.dat ${work}/run/leapsec.dat SYMBOLIC)
file(WRITE ${work}/input "2026/12/22 13:45:30.25\n")
execute_process(COMMAND ${work}/root/usr/${BINDIR}/dateconv WORKING_DIRECTORY ${work}/run
                INPUT_FILE ${work}/input RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected "YYYY/MM/DD HH:MM:SS.SSS
utc time: 2026/12/22  13:45:30.250
JD: 2461397.073267
shuttle time: 2026 30807930.250
GMT: 2026/356:13:45:30.250
gps time: 2450 222348.250
")
if(NOT rc EQUAL 1 OR NOT out STREQUAL expected OR NOT err STREQUAL "")
  message(FATAL_ERROR "unpacked dateconv: status ${rc}\nstdout:\n${out}\nexpected:\n${expected}\nstderr:\n${err}")
endif()

file(REMOVE_RECURSE ${work})
