# `pip install .` as docs/python.md gives it, offline: a copy of the source tree (pip builds in the
# tree it is given), a virtual environment over Debian's packages (--system-site-packages), pip
# with --no-build-isolation and --no-index; then the package imports from the environment and
# converts. Needs: SOURCE_DIR, WORK_BASE, PYTHON_EXECUTABLE.
cmake_minimum_required(VERSION 3.25)
string(RANDOM LENGTH 10 tag)
set(work ${WORK_BASE}/pip-install-${tag})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/source)
include(${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake)

file(GLOB entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(entry IN LISTS entries)
  if(entry MATCHES "^(build.*|\\.git|\\.cache|out)$")
    continue()
  endif()
  if(IS_DIRECTORY ${SOURCE_DIR}/${entry})
    file(COPY ${SOURCE_DIR}/${entry} DESTINATION ${work}/source PATTERN "*.egg-info" EXCLUDE)
  else()
    file(COPY ${SOURCE_DIR}/${entry} DESTINATION ${work}/source)
  endif()
endforeach()

run_checked("python3 -m venv" ${PYTHON_EXECUTABLE} -m venv --system-site-packages ${work}/venv)
run_checked("pip install" ${work}/venv/bin/pip install --no-build-isolation --no-index --no-cache-dir
            --disable-pip-version-check -q ${work}/source)
execute_process(COMMAND ${work}/venv/bin/python3 -c
  "import timeconv; print(timeconv.from_gps(2450, 286218.0)['utc']); print(timeconv.__file__)"
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err INPUT_FILE /dev/null)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^2026-12-23T07:30:00\\.000Z\n${work}/venv/lib/python3[.0-9]*/site-packages/timeconv/__init__\\.py\n$")
  message(FATAL_ERROR "the package installed by pip: status ${rc}\n${out}${err}")
endif()
file(REMOVE_RECURSE ${work})
