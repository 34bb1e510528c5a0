# cmake -DGZIP=... -DIN=file -DOUT=file.gz -P gzip_file.cmake: compresses IN to OUT the way Debian
# packages want it: best compression, no file name or time stamp in the header (gzip -9n), so the
# same input always gives the same bytes.
execute_process(COMMAND ${GZIP} -9nc INPUT_FILE ${IN} OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT}.tmp)
  message(FATAL_ERROR "gzip -9n ${IN} failed (${rc})")
endif()
file(RENAME ${OUT}.tmp ${OUT})
