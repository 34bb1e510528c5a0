# `cpack -G DEB` in the build directory makes two Debian packages from the install components
# (cmake/Install.cmake), and a third when the Python package is built:
#   timeconv          the programs, their manual pages (gzip -9n) and the leap-second table;
#   libtimelib-dev    the static library, its headers and the CMake package. Its CMake package names
#                     the table's folder, so it depends on the timeconv of the same version;
#   python3-timeconv  the Python package timeconv (python/), for the Python it was built with.
# Each carries usr/share/doc/<package>/copyright (machine-readable, the terms of LICENSE) and
# changelog.Debian.gz. Binaries are stripped; the Release build has no debug information to keep.
#
# Whoever builds and ships the packages names themselves as their Maintainer, e.g.
#   cmake -S . -B build -DTIMECONV_PACKAGE_MAINTAINER="Jane Doe <jane@example.net>"
set(TIMECONV_PACKAGE_MAINTAINER "The timeconv developers <maintainers@timeconv.org>" CACHE STRING
    "Maintainer field of the Debian packages and signer of their changelog: Name <address>")
set(TIMECONV_PACKAGE_HOMEPAGE "https://timeconv.org/" CACHE STRING
    "Homepage field of the Debian packages and Source of their copyright file")
if(NOT TIMECONV_PACKAGE_MAINTAINER MATCHES "^[^<>\n]*[^ <>\n] <[^@<> \n]+@[^@<> \n]+\\.[^@<> \n]+>$")
  message(FATAL_ERROR "TIMECONV_PACKAGE_MAINTAINER must read 'Name <user@host.domain>', not "
                      "'${TIMECONV_PACKAGE_MAINTAINER}'")
endif()

# The Debian revision of this packaging of the release; a changed packaging of the same release
# gets the next one. Each new version gets an entry at the top of cmake/debian/changelog.in, whose
# latest entry is signed by the Maintainer (@TIMECONV_PACKAGE_MAINTAINER@).
set(TIMECONV_DEBIAN_REVISION 1)
set(TIMECONV_DEBIAN_VERSION ${PROJECT_VERSION}-${TIMECONV_DEBIAN_REVISION})
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^timeconv \\(${TIMECONV_DEBIAN_VERSION}\\) ")
  message(WARNING "cmake/debian/changelog.in has no entry for ${TIMECONV_DEBIAN_VERSION} at the top: "
                  "${changelog_top}")
endif()

# usr/share/doc/<package>/copyright: the license paragraph carries the terms of LICENSE after its
# copyright line, one space in front of each line and " ." for each empty one.
set(debian_dir ${PROJECT_BINARY_DIR}/debian)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(TIMECONV_LICENSE_TERMS "")
set(in_terms FALSE)
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Permission is hereby granted")
    set(in_terms TRUE)
  endif()
  if(in_terms)
    if(line STREQUAL "")
      set(line ".")
    endif()
    string(APPEND TIMECONV_LICENSE_TERMS " ${line}\n")
  endif()
endforeach()
string(STRIP "${TIMECONV_LICENSE_TERMS}" TIMECONV_LICENSE_TERMS)
set(TIMECONV_LICENSE_TERMS " ${TIMECONV_LICENSE_TERMS}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${debian_dir}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${debian_dir}/changelog.Debian @ONLY)

# Debian wants the manual pages and the changelog compressed with gzip -9n. Without gzip the
# packages get them as they are (lintian then reports them).
find_program(TIMECONV_GZIP gzip)
set(debian_docs ${debian_dir}/changelog.Debian)
set(debian_pages ${TIMECONV_MAN_PAGES})
if(TIMECONV_GZIP)
  set(compressed)
  foreach(file IN LISTS debian_docs debian_pages)
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${debian_dir}/${name}.gz
      COMMAND ${CMAKE_COMMAND} -DGZIP=${TIMECONV_GZIP} -DIN=${file} -DOUT=${debian_dir}/${name}.gz
              -P ${CMAKE_CURRENT_LIST_DIR}/gzip_file.cmake
      DEPENDS ${file} ${CMAKE_CURRENT_LIST_DIR}/gzip_file.cmake
      COMMENT "Compressing ${name} for the Debian packages" VERBATIM)
    list(APPEND compressed ${debian_dir}/${name}.gz)
  endforeach()
  add_custom_target(debian_compressed ALL DEPENDS ${compressed})
  list(TRANSFORM debian_docs APPEND .gz)
  list(TRANSFORM debian_pages REPLACE "^.*/" "${debian_dir}/")
  list(TRANSFORM debian_pages APPEND .gz)
else()
  message(STATUS "gzip not found: the Debian packages get their manual pages and changelog uncompressed")
endif()

# Only `cpack` installs these (EXCLUDE_FROM_ALL keeps them out of a plain `cmake --install`).
install(FILES ${debian_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs EXCLUDE_FROM_ALL)
install(FILES ${debian_dir}/copyright ${debian_docs} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/timeconv
        COMPONENT programs EXCLUDE_FROM_ALL)
install(FILES ${debian_dir}/copyright ${debian_docs} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libtimelib-dev
        COMPONENT development EXCLUDE_FROM_ALL)
if(TIMECONV_PYTHON)
  install(FILES ${debian_dir}/copyright ${debian_docs} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/python3-timeconv
          COMPONENT python EXCLUDE_FROM_ALL)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME timeconv)
set(CPACK_PACKAGE_VENDOR "The timeconv developers")
set(CPACK_PACKAGE_CONTACT "${TIMECONV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TIMECONV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TIMECONV_PACKAGE_HOMEPAGE}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TIMECONV_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs development)
if(TIMECONV_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
# Each package's description below starts with its own synopsis line; an empty common summary keeps
# CPack from putting one in front of both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME timeconv)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "GPS, UTC, Julian date, day-of-year and shuttle time converters
Four console programs convert instants between GPS week and seconds,
UTC calendar date and time, Julian date, GMT year and day of year, and
shuttle time: weekconv reads a GPS week and seconds of week, dateconv a UTC
date and time, doyconv a GMT day of year, and timeconv all of these and
continuous GPS seconds, POSIX seconds, Julian and modified Julian dates,
TAI, Galileo and BeiDou week and seconds, in one batch with exact leap
seconds. Every digit is computed the same way on every run, in x87 extended
precision in a fixed order of operations.

The TAI-UTC leap-second table through the step of 2017-01-01 is installed as
/usr/share/timeconv/leapsec.dat; the programs read leapsec.dat from the
working directory.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtimelib-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "timeconv (= ${TIMECONV_DEBIAN_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "static C++ library of the timeconv time conversions
timelib holds the time records, the TAI-UTC leap-second model and the
conversions behind weekconv, dateconv and doyconv: GPS week and seconds,
UTC calendar date and time, Julian date, GMT day of year and shuttle time.

This package holds the static library, its headers and the CMake package
(find_package(timelib), target timelib::timelib), which adds
-ffp-contract=off to the code built against it. The arithmetic is x87
extended precision: the processor's own on x86-64, the same bits in
software elsewhere.")

# The module is built for one version of Python 3 (its file name says which).
math(EXPR python_next "${Python_VERSION_MINOR} + 1")
set(python_depends "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}~), python3 (<< ${Python_VERSION_MAJOR}.${python_next}), python3-numpy")
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-timeconv)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "exact GPS, UTC and Julian date conversions of numpy arrays (Python 3)
The Python package timeconv converts arrays of instants in the notations of
the timeconv programs: GPS week and seconds, UTC date and time, day of year,
POSIX time and text, to every field the programs print (GPS week and
seconds, UTC, Julian date, MJD, GMT day of year, shuttle time, POSIX time,
TAI, GPS-UTC, the 10-bit week, Galileo and BeiDou time), as numpy structured
arrays with the programs' digits. The published leap-second table is built
in. The conversions release the GIL.")

# dpkg-shlibdeps (dpkg-dev) derives the programs' run-time dependencies; without it, name the C
# library, the only one they load.
find_program(TIMECONV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TIMECONV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${python_depends}")
else()
  message(STATUS "dpkg-shlibdeps not found: the timeconv package depends on libc6 without a version")
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "libc6")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${python_depends}, libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
