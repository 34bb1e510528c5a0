# The Windows zip (cpack -G ZIP in a cross build with cmake/toolchains/x86_64-w64-mingw32.cmake):
# timeconv-VERSION-win64.zip with the four programs in bin\, the leap-second table in
# share\timeconv\, LICENSE and README.txt. The manual pages, the static library and its headers
# stay out: a Windows user runs the programs.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/windows/README.txt DESTINATION .
        COMPONENT programs)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME timeconv)
set(CPACK_PACKAGE_VENDOR "The timeconv developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME timeconv-${PROJECT_VERSION}-win64)
set(CPACK_COMPONENTS_ALL programs)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON) # unpacks into timeconv-VERSION-win64\
set(CPACK_STRIP_FILES ON)
include(CPack)
