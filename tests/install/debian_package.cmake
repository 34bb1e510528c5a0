# Builds the two Debian packages with cpack and checks what a user of each gets: the control
# fields, the files with their modes, stripped programs, manual pages and changelog compressed the
# Debian way, the copyright file. Then unpacks timeconv and runs its programs next to a link to the
# shipped table, and builds the consumer project against the unpacked libtimelib-dev (unpacked on
# top of timeconv, which holds the table its CMake package names).
# Needs: SOURCE_DIR, BUILD_DIR, WORK_BASE, CPACK, VERSION, MAINTAINER, HOMEPAGE, CONFIG (the build
# type, lower case), READELF, GZIP,
# HEADERS (comma-separated), CONSUMER_DIR, CXX_COMPILER, GENERATOR, BINDIR, LIBDIR, INCLUDEDIR,
# MANDIR, DATADIR; PYTHON (whether the build has the Python package), PYTHON_EXECUTABLE, PYTHON_DIR.
# WEB_FILES (comma-separated): the files of the web page, when it is built, which timeconv carries.
cmake_minimum_required(VERSION 3.25)
string(RANDOM LENGTH 10 tag)
set(work ${WORK_BASE}/debian-package-${tag})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/consumer_build.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/make_debian_packages.cmake)

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(FATAL_ERROR "dpkg-deb is needed to check the packages (apt-get install dpkg)")
endif()
if(NOT GZIP OR NOT READELF)
  message(FATAL_ERROR "gzip and readelf are needed to check the packages (apt-get install gzip binutils)")
endif()

make_debian_packages(${work})
if(CONFIG STREQUAL "")
  set(CONFIG noconfig)
endif()

# --- Control fields.
function(check_field deb field pattern)
  run_checked("dpkg-deb -f" ${DPKG_DEB} -f ${deb} ${field})
  string(REGEX REPLACE "\n$" "" value "${run_out}")
  if(NOT value MATCHES "^${pattern}$")
    get_filename_component(name ${deb} NAME)
    message(FATAL_ERROR "${name}: ${field} is '${value}', expected '${pattern}'")
  endif()
endfunction()
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" maintainer_re "${MAINTAINER}")
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" homepage_re "${HOMEPAGE}")
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" version_re "${VERSION}")
foreach(deb IN ITEMS ${deb_timeconv} ${deb_dev} ${deb_python})
  check_field(${deb} Version "${version_re}")
  check_field(${deb} Architecture ${deb_arch})
  check_field(${deb} Maintainer "${maintainer_re}")
  check_field(${deb} Homepage "${homepage_re}")
endforeach()
check_field(${deb_timeconv} Package timeconv)
check_field(${deb_dev} Package libtimelib-dev)
# dpkg-shlibdeps (dpkg-dev) gives the lowest C library version the programs work with.
check_field(${deb_timeconv} Depends "(.*, )?libc6 \\(>= [0-9.]+\\)(, .*)?")
check_field(${deb_dev} Depends "timeconv \\(= ${version_re}\\)")

# --- Contents: exactly these files, owned by root, programs 0755 and everything else 0644.
string(REPLACE "," ";" headers "${HEADERS}")
list(TRANSFORM headers PREPEND ${INCLUDEDIR}/timelib/)
set(programs ${BINDIR}/weekconv ${BINDIR}/dateconv ${BINDIR}/doyconv ${BINDIR}/timeconv)
set(timeconv_files ${programs}
  ${MANDIR}/man1/weekconv.1.gz ${MANDIR}/man1/dateconv.1.gz ${MANDIR}/man1/doyconv.1.gz
  ${MANDIR}/man1/timeconv.1.gz
  ${DATADIR}/timeconv/leapsec.dat
  ${DATADIR}/doc/timeconv/copyright ${DATADIR}/doc/timeconv/changelog.Debian.gz)
if(WEB_FILES)
  string(REPLACE "," ";" web_files "${WEB_FILES}")
  list(TRANSFORM web_files PREPEND ${DATADIR}/timeconv/web/)
  list(APPEND timeconv_files ${web_files})
endif()
set(dev_files ${LIBDIR}/libtimelib.a ${headers}
  ${LIBDIR}/cmake/timelib/timelibConfig.cmake ${LIBDIR}/cmake/timelib/timelibConfigVersion.cmake
  ${LIBDIR}/cmake/timelib/timelibTargets.cmake ${LIBDIR}/cmake/timelib/timelibTargets-${CONFIG}.cmake
  ${DATADIR}/doc/libtimelib-dev/copyright ${DATADIR}/doc/libtimelib-dev/changelog.Debian.gz)

function(check_contents deb expected)
  get_filename_component(name ${deb} NAME)
  run_checked("dpkg-deb -c" ${DPKG_DEB} -c ${deb})
  string(REGEX REPLACE "\n$" "" listing "${run_out}")
  string(REPLACE "\n" ";" entries "${listing}")
  set(files)
  foreach(entry IN LISTS entries)
    if(NOT entry MATCHES "^([-d])([-rwx]+) root/root +[0-9]+ [-0-9]+ [0-9:]+ \\./(usr/.*)$")
      message(FATAL_ERROR "${name}: an entry not owned by root or outside /usr: ${entry}")
    endif()
    set(type ${CMAKE_MATCH_1})
    set(actual_mode ${CMAKE_MATCH_2})
    set(path ${CMAKE_MATCH_3})
    if(type STREQUAL "d")
      if(NOT actual_mode STREQUAL "rwxr-xr-x")
        message(FATAL_ERROR "${name}: directory mode: ${entry}")
      endif()
      continue()
    endif()
    list(APPEND files ${path})
    string(REGEX REPLACE "^usr/" "" relative ${path})
    if(relative IN_LIST programs)
      set(mode rwxr-xr-x)
    else()
      set(mode rw-r--r--)
    endif()
    if(NOT actual_mode STREQUAL mode)
      message(FATAL_ERROR "${name}: ${path} should have mode ${mode}: ${entry}")
    endif()
  endforeach()
  list(TRANSFORM expected PREPEND usr/)
  list(SORT expected)
  list(SORT files)
  if(NOT files STREQUAL expected)
    string(REPLACE ";" "\n  " files "${files}")
    string(REPLACE ";" "\n  " expected "${expected}")
    message(FATAL_ERROR "${name} holds:\n  ${files}\nexpected:\n  ${expected}")
  endif()
endfunction()
check_contents(${deb_timeconv} "${timeconv_files}")
check_contents(${deb_dev} "${dev_files}")
if(PYTHON)
  # The module for the Python it was built with, the numpy it needs, and the C++ runtime it loads.
  check_field(${deb_python} Package python3-timeconv)
  check_field(${deb_python} Section python)
  check_field(${deb_python} Depends
    "python3 \\(>= 3\\.[0-9]+~\\), python3 \\(<< 3\\.[0-9]+\\), python3-numpy, (.*, )?libc6 \\(>= [0-9.]+\\)(, .*)?")
  execute_process(COMMAND ${PYTHON_EXECUTABLE} -c
                  "import sysconfig; print(sysconfig.get_config_var('EXT_SUFFIX'), end='')"
                  OUTPUT_VARIABLE suffix RESULT_VARIABLE rc)
  set(python_files ${PYTHON_DIR}/timeconv/__init__.py ${PYTHON_DIR}/timeconv/__init__.pyi
    ${PYTHON_DIR}/timeconv/py.typed ${PYTHON_DIR}/timeconv/dask.py ${PYTHON_DIR}/timeconv/_timeconv${suffix}
    ${DATADIR}/doc/python3-timeconv/copyright ${DATADIR}/doc/python3-timeconv/changelog.Debian.gz)
  check_contents(${deb_python} "${python_files}")
endif()

# --- timeconv unpacked: stripped programs, the documents, and the programs run with the table.
set(root ${work}/root)
run_checked("dpkg-deb -x" ${DPKG_DEB} -x ${deb_timeconv} ${root})

foreach(program IN LISTS programs)
  run_checked("readelf -S" ${READELF} -S -W ${root}/usr/${program})
  if(run_out MATCHES "\\.symtab|\\.debug_[a-z]+")
    message(FATAL_ERROR "/usr/${program} is not stripped: it has ${CMAKE_MATCH_0}")
  endif()
endforeach()

# gzip -9n: no file name and no time stamp in the header (flags and mtime zero), best compression
# (extra flags 2); the content is the file as written.
function(check_gzip gz original)
  file(READ ${gz} header HEX LIMIT 10)
  if(NOT header MATCHES "^1f8b0800000000000203$")
    message(FATAL_ERROR "${gz} is not compressed with gzip -9n: header ${header}")
  endif()
  run_checked("gzip -dc" ${GZIP} -dc ${gz})
  file(READ ${original} expected)
  if(NOT run_out STREQUAL expected)
    message(FATAL_ERROR "${gz} does not hold ${original}")
  endif()
endfunction()
foreach(page IN ITEMS weekconv dateconv doyconv timeconv)
  check_gzip(${root}/usr/${MANDIR}/man1/${page}.1.gz ${SOURCE_DIR}/man/${page}.1)
endforeach()

# The changelog: a first entry for this version, signed by the Maintainer.
set(changelog ${root}/usr/${DATADIR}/doc/timeconv/changelog.Debian.gz)
file(READ ${changelog} header HEX LIMIT 10)
run_checked("gzip -dc" ${GZIP} -dc ${changelog})
if(NOT header MATCHES "^1f8b0800000000000203$"
   OR NOT run_out MATCHES "^timeconv \\(${version_re}\\) unstable; urgency=[a-z]+\n\n  \\* "
   OR NOT run_out MATCHES "\n -- ${maintainer_re}  [A-Z][a-z][a-z], [ 0-9][0-9] [A-Z][a-z][a-z] [0-9]+ [0-9:]+ [-+][0-9]+\n$")
  message(FATAL_ERROR "changelog.Debian.gz (header ${header}):\n${run_out}")
endif()

# The copyright file: machine-readable, with the terms of LICENSE after its copyright line.
file(READ ${root}/usr/${DATADIR}/doc/timeconv/copyright copyright)
file(READ ${SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "^.*\nLicense: Expat\n" "" terms "${copyright}")
string(REGEX REPLACE "(^|\n) \\.\n" "\\1\n" terms "${terms}")
string(REGEX REPLACE "(^|\n) " "\\1" terms "${terms}")
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" license_terms "${license}")
if(NOT copyright MATCHES "^Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/\n"
   OR NOT copyright MATCHES "\nFiles: \\*\nCopyright: [0-9]+ The timeconv developers\nLicense: Expat\n"
   OR NOT terms STREQUAL license_terms)
  message(FATAL_ERROR "copyright does not carry the terms of LICENSE:\n${copyright}")
endif()

file(MAKE_DIRECTORY ${work}/run)
file(CREATE_LINK ${root}/usr/${DATADIR}/timeconv/leapsec.dat ${work}/run/leapsec.dat SYMBOLIC)
function(check_program program input status expected)
  file(WRITE ${work}/input "${input}\n")
  execute_process(COMMAND ${root}/usr/${BINDIR}/${program} WORKING_DIRECTORY ${work}/run
                  INPUT_FILE ${work}/input RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL status OR NOT out STREQUAL expected OR NOT err STREQUAL "")
    message(FATAL_ERROR "unpacked ${program}: status ${rc}\nstdout:\n${out}\nexpected:\n${expected}\nstderr:\n${err}")
  endif()
endfunction()
# One instant of December 2026, where GPS-UTC is 18 s only with the table.
check_program(weekconv "2450/222348.25" 0 "Enter week/second gps time: 2450 222348.250
shuttle time: 2026 30807930.250
utc time: 2026/12/22  13:45:30.250
JD: 2461397.073267
GMT: 2026/356:13:45:30.250
")
check_program(dateconv "2026/12/22 13:45:30.25" 1 "YYYY/MM/DD HH:MM:SS.SSS
utc time: 2026/12/22  13:45:30.250
JD: 2461397.073267
shuttle time: 2026 30807930.250
GMT: 2026/356:13:45:30.250
gps time: 2450 222348.250
")
check_program(doyconv "2026:356:13:45:30.25" 1 "YYYY:DDD:HH:MM:SS.SSS
JD: 2461397.073267
gps time: 2450 222348.250
utc time: 2026/12/22  13:45:30.250
")

# --- python3-timeconv unpacked: the package imports, converts, and names the built-in table.
if(PYTHON)
  set(python_root ${work}/python-root)
  run_checked("dpkg-deb -x" ${DPKG_DEB} -x ${deb_python} ${python_root})
  execute_process(COMMAND ${PYTHON_EXECUTABLE} -c
    "import sys; sys.path[:0] = ['${python_root}/usr/${PYTHON_DIR}']; import numpy, timeconv; assert timeconv.__file__.startswith('${python_root}'); print(timeconv.from_gps(2450, 286218.0)['utc'], timeconv.leap_table())"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err INPUT_FILE /dev/null)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "2026-12-23T07:30:00.000Z built-in, 28 entries, last step 2017-01-01: TAI-UTC 37 s\n")
    message(FATAL_ERROR "unpacked python3-timeconv: status ${rc}\n${out}${err}")
  endif()
endif()

# --- libtimelib-dev unpacked on top of timeconv: a project builds against it.
run_checked("dpkg-deb -x" ${DPKG_DEB} -x ${deb_dev} ${root})
build_and_run_consumer(${root}/usr ${work})

file(REMOVE_RECURSE ${work})
