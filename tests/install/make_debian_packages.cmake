# make_debian_packages(WORK): runs cpack on the build (BUILD_DIR, CPACK) into WORK and sets
# deb_timeconv and deb_dev to the two package files, named as Debian names them, and deb_arch to
# their architecture. Needs VERSION (the Debian version) and run_checked.
function(make_debian_packages work)
  run_checked("cpack" ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${work})
  file(GLOB debs RELATIVE ${work} ${work}/*.deb)
  list(SORT debs)
  set(arch "")
  if(debs MATCHES "^libtimelib-dev_[^_]+_([a-z0-9]+)\\.deb;")
    set(arch ${CMAKE_MATCH_1})
  endif()
  set(expected libtimelib-dev_${VERSION}_${arch}.deb timeconv_${VERSION}_${arch}.deb)
  if(arch STREQUAL "" OR NOT debs STREQUAL expected)
    message(FATAL_ERROR "cpack made '${debs}', expected libtimelib-dev and timeconv, version ${VERSION}")
  endif()
  set(deb_timeconv ${work}/timeconv_${VERSION}_${arch}.deb PARENT_SCOPE)
  set(deb_dev ${work}/libtimelib-dev_${VERSION}_${arch}.deb PARENT_SCOPE)
  set(deb_arch ${arch} PARENT_SCOPE)
endfunction()
