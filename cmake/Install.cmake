# Install rules, the exported CMake package timelib::timelib, and the Debian packages.
#
# Install components, which are also the Debian packages (cmake/DebianPackage.cmake):
#   programs     the four programs and the leap-second table             -> package timeconv
#   development  the static library, its headers and the CMake package   -> package libtimelib-dev
#   manpages     the manual pages as written, for `cmake --install`; the packages carry them
#                gzip-compressed instead, with their copyright and changelog files.
include(CMakePackageConfigHelpers)

set(TIMECONV_DATADIR ${CMAKE_INSTALL_DATADIR}/timeconv)
set(TIMECONV_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/timelib)
set(TIMECONV_MAN_PAGES ${PROJECT_SOURCE_DIR}/man/weekconv.1 ${PROJECT_SOURCE_DIR}/man/dateconv.1
                       ${PROJECT_SOURCE_DIR}/man/doyconv.1 ${PROJECT_SOURCE_DIR}/man/timeconv.1)

# Code built against the installed library must not fuse multiply-adds either, or the digits of any
# arithmetic it does around the library's results can change. The build tree gets the flag from
# timeconv_flags, which stays out of the export.
target_compile_options(timelib INTERFACE
  $<INSTALL_INTERFACE:$<$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>:-ffp-contract=off>>)

install(TARGETS weekconv dateconv doyconv timeconv
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/data/leapsec.dat DESTINATION ${TIMECONV_DATADIR} COMPONENT programs)
install(FILES ${TIMECONV_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manpages)

# The headers are those of the target's PUBLIC_HEADER list (timelib/CMakeLists.txt).
install(TARGETS timelib EXPORT timelibTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/timelib COMPONENT development)

install(EXPORT timelibTargets
  NAMESPACE timelib::
  DESTINATION ${TIMECONV_CMAKEDIR}
  COMPONENT development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/timelibConfig.cmake.in
  ${PROJECT_BINARY_DIR}/timelibConfig.cmake
  INSTALL_DESTINATION ${TIMECONV_CMAKEDIR}
  PATH_VARS TIMECONV_DATADIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/timelibConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/timelibConfig.cmake ${PROJECT_BINARY_DIR}/timelibConfigVersion.cmake
  DESTINATION ${TIMECONV_CMAKEDIR}
  COMPONENT development)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/DebianPackage.cmake)
endif()
