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
# The Python package, under any prefix but /usr, goes where Debian's Python looks under /usr/local.
if(PYTHON_LOCAL_DIR)
  if(NOT EXISTS ${prefix}/${PYTHON_LOCAL_DIR}/timeconv/__init__.py)
    message(FATAL_ERROR "the Python package is not installed in ${PYTHON_LOCAL_DIR}")
  endif()
  execute_process(COMMAND ${PYTHON_EXECUTABLE} -c "import site; print(site.getsitepackages())"
                  OUTPUT_VARIABLE site_dirs RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT site_dirs MATCHES "'/usr/local/${PYTHON_LOCAL_DIR}'")
    message(FATAL_ERROR "${PYTHON_EXECUTABLE} does not look in /usr/local/${PYTHON_LOCAL_DIR}: ${site_dirs}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${prefix}/${PYTHON_LOCAL_DIR} ${PYTHON_EXECUTABLE} -c
                          "import timeconv; print(timeconv.from_gps(2450, 286218.0)['utc'])"
                  OUTPUT_VARIABLE utc RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT utc MATCHES "2026-12-23T07:30:00.000Z")
    message(FATAL_ERROR "the installed Python package does not convert: ${utc}")
  endif()
endif()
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
