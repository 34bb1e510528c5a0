# Configures the project with each of FLAGS ("|" between them) in CMAKE_CXX_FLAGS and expects the
# configuration to stop with a message naming why: flags that change the digits are refused, not
# built with.
#   -DSOURCE=... -DWORK=... -DCOMPILER=... -DFLAGS=a|b
string(REPLACE "|" ";" flag_list "${FLAGS}")
set(i 0)
foreach(flag IN LISTS flag_list)
  math(EXPR i "${i} + 1")
  file(REMOVE_RECURSE ${WORK}/${i})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${i} -DCMAKE_CXX_COMPILER=${COMPILER}
                          "-DCMAKE_CXX_FLAGS=${flag}" -DTIMECONV_BUILD_TESTS=OFF -DTIMECONV_BUILD_WEB=OFF
                          -DTIMECONV_BUILD_PYTHON=OFF
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err INPUT_FILE /dev/null)
  if(rc EQUAL 0)
    message(FATAL_ERROR "configuring with ${flag} succeeded; it should have been refused")
  endif()
  string(REGEX REPLACE "[ \n]+" " " said "${err}") # CMake folds its messages
  if(NOT said MATCHES "changes the digits|changes floating-point results")
    message(FATAL_ERROR "configuring with ${flag} failed, but not for its arithmetic:\n${err}")
  endif()
  file(REMOVE_RECURSE ${WORK}/${i})
endforeach()
