# Run by CPack once it has staged a Windows build's files (stripped), before
# it packs them: Kelvask.exe is signed there, so the zip and the Windows
# Installer package hold the same signed program.
include(${CPACK_KELVASK_SIGNING})
file(GLOB_RECURSE Programs ${CPACK_TEMPORARY_DIRECTORY}/Kelvask.exe)
foreach(Program IN LISTS Programs)
  kelvask_authenticode(${Program} ${CPACK_PACKAGE_FILE_NAME}.exe)
endforeach()
