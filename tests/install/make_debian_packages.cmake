# make_debian_packages(WORK): runs cpack on the build (BUILD_DIR, CPACK) into WORK and sets
# deb_timeconv and deb_dev to the two package files, named as Debian names them. Needs VERSION
# (the Debian version) and run_checked.
function(make_debian_packages work)
  run_checked("cpack" ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${work})
  file(GLOB debs RELATIVE ${work} ${work}/*.deb)
  list(SORT debs)
  set(expected libtimelib-dev_${VERSION}_amd64.deb timeconv_${VERSION}_amd64.deb)
  if(NOT debs STREQUAL expected)
    message(FATAL_ERROR "cpack made '${debs}', expected '${expected}'")
  endif()
  set(deb_timeconv ${work}/timeconv_${VERSION}_amd64.deb PARENT_SCOPE)
  set(deb_dev ${work}/libtimelib-dev_${VERSION}_amd64.deb PARENT_SCOPE)
endfunction()
