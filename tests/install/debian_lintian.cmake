# Builds the two Debian packages and checks them with lintian: no errors and no warnings, apart
# from the tags the README explains as not applying to packages built outside the archive.
# Without lintian the test is skipped (its output says so). Needs: BUILD_DIR, WORK_BASE, CPACK, VERSION.
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message("lintian is not installed: the packages are not checked (apt-get install lintian)")
  return()
endif()

string(RANDOM LENGTH 10 tag)
set(work ${WORK_BASE}/debian-lintian-${tag})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
include(${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/make_debian_packages.cmake)
make_debian_packages(${work})

# initial-upload-closes-no-bugs: the first upload to the Debian archive closes its "intent to
# package" bug; a package built outside the archive has none to close.
set(inapplicable initial-upload-closes-no-bugs)
list(JOIN inapplicable "," inapplicable)
execute_process(COMMAND ${LINTIAN} --fail-on error,warning --suppress-tags ${inapplicable} ${deb_timeconv} ${deb_dev} ${deb_python}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err INPUT_FILE /dev/null)
# lintian's only remark on standard error when run by root is its advice against that.
string(REGEX REPLACE "running with root privileges is not recommended!\n" "" err "${err}")
if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EW]: " OR NOT err STREQUAL "")
  message(FATAL_ERROR "lintian: status ${rc}\n${out}${err}")
endif()

file(REMOVE_RECURSE ${work})
