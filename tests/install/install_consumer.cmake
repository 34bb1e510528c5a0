# Installs the build to a scratch prefix, checks the installed tree, then configures, builds and runs
# a separate project that uses the library through find_package(timelib).
# Needs: BUILD_DIR, CONSUMER_DIR, WORK_BASE, CXX_COMPILER, GENERATOR, BINDIR, LIBDIR, INCLUDEDIR,
# MANDIR, DATADIR.
string(RANDOM LENGTH 10 tag)
set(work ${WORK_BASE}/install-consumer-${tag})
set(prefix ${work}/prefix)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake)

run_checked("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(expected_files
  ${BINDIR}/weekconv ${BINDIR}/dateconv ${BINDIR}/doyconv
  ${MANDIR}/man1/weekconv.1 ${MANDIR}/man1/dateconv.1 ${MANDIR}/man1/doyconv.1
  ${DATADIR}/timeconv/leapsec.dat
  ${LIBDIR}/libtimelib.a
  ${INCLUDEDIR}/timelib/time_records.h ${INCLUDEDIR}/timelib/time_converter.h
  ${INCLUDEDIR}/timelib/leap_table.h ${INCLUDEDIR}/timelib/supported_range.h ${INCLUDEDIR}/timelib/extended.h
  ${LIBDIR}/cmake/timelib/timelibConfig.cmake ${LIBDIR}/cmake/timelib/timelibConfigVersion.cmake
  ${LIBDIR}/cmake/timelib/timelibTargets.cmake)
foreach(f IN LISTS expected_files)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# The export must not drag in the build tree's private flags target.
file(GLOB targets_files ${prefix}/${LIBDIR}/cmake/timelib/timelibTargets*.cmake)
foreach(f IN LISTS targets_files)
  file(READ ${f} text)
  if(text MATCHES "timeconv_flags|${BUILD_DIR}")
    message(FATAL_ERROR "${f} refers to the build tree: ${CMAKE_MATCH_0}")
  endif()
endforeach()

run_checked("consumer configure" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${work}/consumer -G "${GENERATOR}"
            -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
run_checked("consumer build" ${CMAKE_COMMAND} --build ${work}/consumer)

# Code compiled against the package gets the no-contraction flag from the imported target.
file(READ ${work}/consumer/compile_commands.json commands)
if(NOT commands MATCHES "-ffp-contract=off")
  message(FATAL_ERROR "the consumer was compiled without -ffp-contract=off:\n${commands}")
endif()

execute_process(COMMAND ${work}/consumer/consumer WORKING_DIRECTORY ${work}/consumer INPUT_FILE /dev/null
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected "utc time: 1980/1/6  0:00:00.000\ngps time: 2450 222348.250\n")
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected OR NOT err STREQUAL "")
  message(FATAL_ERROR "consumer: status ${rc}\nstdout:\n${out}\nexpected:\n${expected}\nstderr:\n${err}")
endif()

file(REMOVE_RECURSE ${work})
