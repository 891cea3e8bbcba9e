# cmake -DINPUT=<file> -DOUTPUT=<file.gz> -P gzip.cmake
# gzip -9n: the most compression, no file name and no time in the header.
execute_process(COMMAND gzip -9 -n -c ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip -9 -n ${INPUT} failed: ${Status}")
endif()
