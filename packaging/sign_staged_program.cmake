# Run by CPack once it has staged a Windows build's files (stripped), before
# it packs them: each program (Kelvask.exe, kelvask-verdict.exe) is signed
# there, so the zip and the Windows Installer package hold the same signed
# programs. An attached signature is found under the release's name and
# the program's: <Kelvask-version-platform>/<program>.exe.
include(${CPACK_KELVASK_SIGNING})
file(GLOB_RECURSE Programs ${CPACK_TEMPORARY_DIRECTORY}/*.exe)
foreach(Program IN LISTS Programs)
  get_filename_component(Name ${Program} NAME)
  kelvask_authenticode(${Program} ${CPACK_PACKAGE_FILE_NAME}/${Name})
endforeach()
