# Whether the documents give the C library floor the build holds the Linux
# programs to (KELVASK_GLIBC_FLOOR, packaging/CMakeLists.txt): every
# "glibc X.Y" and "GLIBC_X.Y" in the documents a user or a maintainer reads
# must be that floor. The changelog keeps its history and is not read.
#
#   cmake -DSOURCE=<checkout> -DFLOOR=<floor> -P floors_named.cmake
set(Wrong "")
foreach(Document README.md docs/user-guide.txt docs/building.md docs/releasing.md docs/administrators.md
                 docs/Kelvask.1 docs/kelvask-verdict.1)
  file(READ ${SOURCE}/${Document} Text)
  string(REGEX MATCHALL "(glibc |GLIBC_)[0-9]+\\.[0-9]+" Floors "${Text}")
  foreach(Named IN LISTS Floors)
    string(REGEX REPLACE "^(glibc |GLIBC_)" "" Version "${Named}")
    if(NOT Version VERSION_EQUAL FLOOR)
      string(APPEND Wrong "\n  ${Document} gives ${Named}; the build's floor is ${FLOOR}")
    endif()
  endforeach()
endforeach()
if(Wrong)
  message(FATAL_ERROR "The documents give another C library floor than the build:${Wrong}")
endif()
message(STATUS "The documents give the C library floor ${FLOOR} wherever they name one")
