# The folders are the layers: each includes only its own headers and those of the layers below it.
#   timelib/    timelib/
#   notations/  notations/, timelib/
#   cli/        cli/, notations/, timelib/
#   python/, web/  notations/, timelib/ (never the command line's cli/)
#   apps/       cli/, notations/, timelib/
# Needs: SOURCE_DIR.
cmake_minimum_required(VERSION 3.25)
set(allowed_timelib timelib)
set(allowed_notations notations timelib)
set(allowed_cli cli notations timelib)
set(allowed_python notations timelib)
set(allowed_web notations timelib)
set(allowed_apps cli notations timelib)
set(faults "")
foreach(layer IN ITEMS timelib notations cli python web apps)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      # A header beside the file (generated or private) names no folder.
      if(NOT header MATCHES "/")
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" folder "${header}")
      if(NOT folder IN_LIST allowed_${layer})
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        string(APPEND faults "\n  ${shown} includes ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes across the layers:${faults}")
endif()
