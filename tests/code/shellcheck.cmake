# Every shell script of the project passes shellcheck with no warning: the
# files whose first line starts them with sh or bash, and the sourced
# *.sh files, under scripts/, tests/, bench/ and .ci/.
#
#   cmake -DSOURCE=<checkout> -P shellcheck.cmake
file(GLOB_RECURSE Files LIST_DIRECTORIES false ${SOURCE}/scripts/* ${SOURCE}/tests/* ${SOURCE}/bench/*
     ${SOURCE}/.ci/*)
set(Scripts "")
foreach(File IN LISTS Files)
  file(STRINGS ${File} First LIMIT_COUNT 1 LIMIT_INPUT 128)
  if(First MATCHES "^#!.*[/ ](ba)?sh$" OR File MATCHES "\\.sh$")
    list(APPEND Scripts ${File})
  endif()
endforeach()
list(LENGTH Scripts Count)
if(Count EQUAL 0)
  message(FATAL_ERROR "no shell script found under ${SOURCE}")
endif()
execute_process(COMMAND shellcheck --severity=warning ${Scripts} RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "shellcheck finds warnings in the scripts above")
endif()
message(STATUS "shellcheck: ${Count} shell scripts, no warning")
