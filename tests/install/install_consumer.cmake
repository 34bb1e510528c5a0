# Installs the build to a scratch prefix, checks the installed tree, then configures, builds and runs
# a separate project that uses the library through find_package(timelib).
# Needs: BUILD_DIR, CONSUMER_DIR, WORK_BASE, CXX_COMPILER, GENERATOR, BINDIR, LIBDIR, INCLUDEDIR,
# MANDIR, DATADIR, HEADERS (the library's public headers, comma-separated).
string(RANDOM LENGTH 10 tag)
set(work ${WORK_BASE}/install-consumer-${tag})
set(prefix ${work}/prefix)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/consumer_build.cmake)

run_checked("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

string(REPLACE "," ";" headers "${HEADERS}")
list(TRANSFORM headers PREPEND ${INCLUDEDIR}/timelib/)
set(expected_files
  ${BINDIR}/weekconv ${BINDIR}/dateconv ${BINDIR}/doyconv ${BINDIR}/timeconv
  ${MANDIR}/man1/weekconv.1 ${MANDIR}/man1/dateconv.1 ${MANDIR}/man1/doyconv.1 ${MANDIR}/man1/timeconv.1
  ${DATADIR}/timeconv/leapsec.dat
  ${LIBDIR}/libtimelib.a ${headers}
  ${LIBDIR}/cmake/timelib/timelibConfig.cmake ${LIBDIR}/cmake/timelib/timelibConfigVersion.cmake
  ${LIBDIR}/cmake/timelib/timelibTargets.cmake)
foreach(f IN LISTS expected_files)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# What only the Debian packages carry stays out of a plain install.
file(GLOB_RECURSE debian_only RELATIVE ${prefix} ${prefix}/*.gz ${prefix}/*/copyright)
if(debian_only)
  message(FATAL_ERROR "cmake --install installed files meant for the Debian packages: ${debian_only}")
endif()
# The export must not drag in the build tree's private flags target.
file(GLOB targets_files ${prefix}/${LIBDIR}/cmake/timelib/timelibTargets*.cmake)
foreach(f IN LISTS targets_files)
  file(READ ${f} text)
  if(text MATCHES "timeconv_flags|${BUILD_DIR}")
    message(FATAL_ERROR "${f} refers to the build tree: ${CMAKE_MATCH_0}")
  endif()
endforeach()

build_and_run_consumer(${prefix} ${work})

file(REMOVE_RECURSE ${work})
