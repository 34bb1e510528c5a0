# The web page (web/), built with emscripten in a build tree of its own inside this one, so that the
# tests can open it and the timeconv package can carry it in share/timeconv/web:
#   TIMECONV_BUILD_WEB  AUTO (the default): when emcmake is found; ON: insist on it; OFF: no page.
# Sets TIMECONV_WEB (whether the page is built), TIMECONV_WEB_DIR (its folder) and
# TIMECONV_WEB_FILES (the names of its files). On its own the page builds with
#   emcmake cmake -S . -B build-web && cmake --build build-web      (the folder build-web/web)
set(TIMECONV_BUILD_WEB AUTO CACHE STRING "Build the web page with emscripten: AUTO (when emcmake is found), ON or OFF")
set_property(CACHE TIMECONV_BUILD_WEB PROPERTY STRINGS AUTO ON OFF)
find_program(TIMECONV_EMCMAKE emcmake)
mark_as_advanced(TIMECONV_EMCMAKE)

string(TOUPPER "${TIMECONV_BUILD_WEB}" web_wanted)
set(TIMECONV_WEB OFF)
if(web_wanted STREQUAL "AUTO" OR TIMECONV_BUILD_WEB)
  if(TIMECONV_EMCMAKE)
    set(TIMECONV_WEB ON)
  elseif(web_wanted STREQUAL "AUTO")
    message(STATUS "emscripten not found: building without the web page (apt-get install emscripten)")
  else()
    message(FATAL_ERROR "TIMECONV_BUILD_WEB is ON but emcmake is not found (apt-get install emscripten)")
  endif()
endif()

set(TIMECONV_WEB_FILES index.html page.css page.js timeconv.js)
if(TIMECONV_WEB)
  set(web_tree ${PROJECT_BINARY_DIR}/web-page)
  set(TIMECONV_WEB_DIR ${web_tree}/web)
  # Debian's emscripten finds its JavaScript modules (acorn) only through NODE_PATH with a newer Node.
  # Its own build runs in parallel: the outer make's jobserver does not reach it through cmake.
  set(web_env ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS)
  if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs)
    list(APPEND web_env NODE_PATH=/usr/share/nodejs)
  endif()
  # Its output goes to a log, shown only when it fails.
  set(quiet ${CMAKE_COMMAND} -DLOG=${PROJECT_BINARY_DIR}/web-page.log -P ${PROJECT_SOURCE_DIR}/cmake/QuietStep.cmake --)
  add_custom_command(OUTPUT ${web_tree}/CMakeCache.txt
    COMMAND ${quiet} ${web_env} ${TIMECONV_EMCMAKE} ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${web_tree}
            -DCMAKE_BUILD_TYPE=Release -DTIMECONV_BUILD_TESTS=OFF
    COMMENT "Configuring the web page's build with emscripten" VERBATIM)
  add_custom_target(web_page ALL
    COMMAND ${quiet} ${web_env} ${CMAKE_COMMAND} --build ${web_tree} --parallel 4
    DEPENDS ${web_tree}/CMakeCache.txt
    BYPRODUCTS ${TIMECONV_WEB_DIR}/index.html
    COMMENT "Building the web page with emscripten" VERBATIM)
  install(DIRECTORY ${TIMECONV_WEB_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/timeconv/web COMPONENT programs)
endif()
