# Run by CPack once it has staged a platform's files, before it packs them:
# every staged file and folder takes the commit's date (SOURCE_DATE_EPOCH).
# rpmbuild only clamps times newer than that date, so a source file older
# than the commit (one that a checkout of an older commit left as it was)
# would otherwise keep its own time in the RPM.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  file(GLOB_RECURSE Staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
  if(Staged)
    execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} ${Staged} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()
