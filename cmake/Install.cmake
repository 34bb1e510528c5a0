# Install rules, the exported CMake package timelib::timelib, and the Debian package.
include(CMakePackageConfigHelpers)

set(TIMECONV_DATADIR ${CMAKE_INSTALL_DATADIR}/timeconv)
set(TIMECONV_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/timelib)

# Code built against the installed library must not fuse multiply-adds either, or the digits of any
# arithmetic it does around the library's results can change. The build tree gets the flag from
# timeconv_flags, which stays out of the export.
target_compile_options(timelib INTERFACE
  $<INSTALL_INTERFACE:$<$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>:-ffp-contract=off>>)

install(TARGETS weekconv dateconv doyconv
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(TARGETS timelib EXPORT timelibTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/timelib)

install(EXPORT timelibTargets
  NAMESPACE timelib::
  DESTINATION ${TIMECONV_CMAKEDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/timelibConfig.cmake.in
  ${PROJECT_BINARY_DIR}/timelibConfig.cmake
  INSTALL_DESTINATION ${TIMECONV_CMAKEDIR}
  PATH_VARS TIMECONV_DATADIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/timelibConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/timelibConfig.cmake ${PROJECT_BINARY_DIR}/timelibConfigVersion.cmake
  DESTINATION ${TIMECONV_CMAKEDIR})

install(FILES ${PROJECT_SOURCE_DIR}/data/leapsec.dat DESTINATION ${TIMECONV_DATADIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/weekconv.1 ${PROJECT_SOURCE_DIR}/man/dateconv.1
              ${PROJECT_SOURCE_DIR}/man/doyconv.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# cpack -G DEB: one package with the programs, their manual pages, the table and the library.
set(CPACK_PACKAGE_NAME timeconv)
set(CPACK_PACKAGE_VENDOR "timeconv developers")
set(CPACK_PACKAGE_CONTACT "timeconv developers <timeconv@localhost>") # also the Maintainer field
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Three console programs that convert one instant between GPS week and
seconds, UTC calendar date and time, Julian date, GMT year/day-of-year and
shuttle time: weekconv, dateconv and doyconv. Includes the TAI-UTC
leap-second table through the step of 2017-01-01 and the static C++ library
timelib with its headers and CMake package.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) derives the run-time dependencies; without it, name the C and C++ libraries.
find_program(TIMECONV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TIMECONV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()
include(CPack)
