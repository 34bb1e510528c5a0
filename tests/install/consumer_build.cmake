# build_and_run_consumer(PREFIX WORK): configures and builds the consumer project (CONSUMER_DIR)
# against the timelib package under PREFIX, in WORK/consumer, and runs it next to the table the
# package names. Needs CONSUMER_DIR, CXX_COMPILER, GENERATOR and run_checked.
function(build_and_run_consumer prefix work)
  run_checked("consumer configure" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${work}/consumer -G "${GENERATOR}"
              -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
              -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
  run_checked("consumer build" ${CMAKE_COMMAND} --build ${work}/consumer)

  # Code compiled against the package gets the no-contraction flag from the imported target.
  file(READ ${work}/consumer/compile_commands.json commands)
  if(NOT commands MATCHES "-ffp-contract=off")
    message(FATAL_ERROR "the consumer was compiled without -ffp-contract=off:\n${commands}")
  endif()

  execute_process(COMMAND ${work}/consumer/consumer WORKING_DIRECTORY ${work}/consumer INPUT_FILE /dev/null
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(expected "utc time: 1980/1/6  0:00:00.000\ngps time: 2450 222348.250\n")
  if(NOT rc EQUAL 0 OR NOT out STREQUAL expected OR NOT err STREQUAL "")
    message(FATAL_ERROR "consumer: status ${rc}\nstdout:\n${out}\nexpected:\n${expected}\nstderr:\n${err}")
  endif()
endfunction()
