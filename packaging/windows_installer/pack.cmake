# Packs the Windows Installer package: CPack's External generator runs this
# once it has staged the component "archive" (the files the zip holds, the
# program stripped) in CPACK_TEMPORARY_DIRECTORY.
#
# wixl builds the package from kelvask.wxs and a fragment written here with
# one component for each staged file, so the package holds whatever the
# install rules stage, as the zip does; msibuild adds what wixl cannot
# declare (the tables in the .idt files and their actions) and the package
# code. The same commit gives the same bytes: every code is a name-based
# UUID, the files in the cabinet carry the commit's date (CPack's staging
# dates them, date_staged_files.cmake; file(COPY) keeps their times), and
# the summary's times are the commit's date too (faketime, since wixl takes them from
# the clock).

set(Sources ${CPACK_KELVASK_INSTALLER_SOURCES})
set(Version ${CPACK_PACKAGE_VERSION})
set(Arch ${CPACK_KELVASK_MSI_ARCH})

# The upgrade codes never change: they tie every version of one
# architecture's package together, so that a newer one replaces an older.
# The two architectures are two products, each in its own Program Files.
set(UpgradeCode_x64 6F0A5A77-E41D-441F-A643-C6F8E36F30FC)
set(UpgradeCode_x86 6805C534-421D-43D5-8300-FBB14132BCE3)
# The namespace of the name-based codes below.
set(Namespace 05BD5A5C-D92F-4B0C-98F3-60C7A822306F)
if(Arch STREQUAL "x64")
  set(Win64 yes)
  set(ProgramFilesFolder ProgramFiles64Folder)
  set(StartMenuName "Kelvask (64-bit)")
  set(Template "x64;1033")
elseif(Arch STREQUAL "x86")
  set(Win64 no)
  set(ProgramFilesFolder ProgramFilesFolder)
  set(StartMenuName "Kelvask (32-bit)")
  set(Template "Intel;1033")
else()
  message(FATAL_ERROR "No Windows Installer architecture for this build (CPACK_KELVASK_MSI_ARCH: '${Arch}')")
endif()

foreach(Tool wixl msibuild faketime)
  find_program(Program_${Tool} ${Tool})
  if(NOT Program_${Tool})
    message(FATAL_ERROR "${Tool} is missing (Debian: wixl, msitools, faketime)")
  endif()
endforeach()

# wixl reads files by plain names only: the staged files and the icon are
# gathered in one folder, where it runs.
file(GLOB_RECURSE Staged ${CPACK_TEMPORARY_DIRECTORY}/*/Kelvask.exe ${CPACK_TEMPORARY_DIRECTORY}/Kelvask.exe)
list(GET Staged 0 Program)
get_filename_component(StagedFolder ${Program} DIRECTORY)
file(GLOB StagedNames RELATIVE ${StagedFolder} ${StagedFolder}/*)
list(SORT StagedNames)
set(Files ${CPACK_TOPLEVEL_DIRECTORY}/msi-files)
file(REMOVE_RECURSE ${Files})
file(MAKE_DIRECTORY ${Files})
list(TRANSFORM StagedNames PREPEND ${StagedFolder}/ OUTPUT_VARIABLE StagedFiles)
file(COPY ${StagedFiles} ${CPACK_KELVASK_ICON} DESTINATION ${Files})

# The commit's date, as the release gives it (string(TIMESTAMP) takes
# SOURCE_DATE_EPOCH); without it the clock's.
string(TIMESTAMP When "%Y-%m-%d %H:%M:%S" UTC)

# The product code changes with every version (each is a major upgrade);
# the package code with every byte of what is packed; a component's code
# stays with its file and architecture.
string(UUID ProductCode NAMESPACE ${Namespace} NAME "Kelvask ${Version} ${Arch} product" TYPE SHA1 UPPER)
set(Content "Kelvask ${Version} ${Arch} package")
foreach(Name ${StagedNames} kelvask.ico)
  file(SHA256 ${Files}/${Name} Hash)
  string(APPEND Content " ${Name} ${Hash}")
endforeach()
string(UUID PackageCode NAMESPACE ${Namespace} NAME "${Content}" TYPE SHA1 UPPER)
string(UUID StartMenuGuid NAMESPACE ${Namespace} NAME "Kelvask ${Arch} component StartMenu" TYPE SHA1 UPPER)

# One component a staged file, its code from the file's name and the
# architecture.
set(Fragment "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- The staged files, written by pack.cmake. -->\n")
string(APPEND Fragment "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n  <Fragment>\n")
string(APPEND Fragment "    <DirectoryRef Id=\"INSTALLDIR\">\n")
set(References "")
foreach(Name ${StagedNames})
  string(MAKE_C_IDENTIFIER "File_${Name}" Id)
  string(UUID Guid NAMESPACE ${Namespace} NAME "Kelvask ${Arch} file ${Name}" TYPE SHA1 UPPER)
  string(APPEND Fragment "      <Component Id=\"${Id}\" Guid=\"${Guid}\" Win64=\"${Win64}\">\n"
                         "        <File Id=\"${Id}\" Source=\"${Name}\" Name=\"${Name}\" KeyPath=\"yes\"/>\n"
                         "      </Component>\n")
  string(APPEND References "      <ComponentRef Id=\"${Id}\"/>\n")
endforeach()
string(APPEND Fragment "    </DirectoryRef>\n    <ComponentGroup Id=\"StagedFiles\">\n${References}"
                       "    </ComponentGroup>\n  </Fragment>\n</Wix>\n")
set(FragmentFile ${CPACK_TOPLEVEL_DIRECTORY}/staged-files.wxs)
file(WRITE ${FragmentFile} "${Fragment}")

set(Package ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
# -f: the clock stands still at that time (without it, it starts there and runs).
set(Clock ${CMAKE_COMMAND} -E env TZ=UTC ${Program_faketime} -f "${When}")
execute_process(
  COMMAND ${Clock} ${Program_wixl} -a ${Arch} -o ${Package}
          -D Version=${Version} -D ProductCode=${ProductCode} -D UpgradeCode=${UpgradeCode_${Arch}}
          -D Win64=${Win64} -D ProgramFilesFolder=${ProgramFilesFolder} -D StartMenuGuid=${StartMenuGuid}
          -D "StartMenuName=${StartMenuName}" -D "Manufacturer=${CPACK_PACKAGE_VENDOR}"
          -D "Summary=${CPACK_PACKAGE_DESCRIPTION_SUMMARY}"
          ${Sources}/kelvask.wxs ${FragmentFile}
  WORKING_DIRECTORY ${Files}
  RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "wixl failed: ${Status}")
endif()

# The folder goes on the system PATH when installed and off it when
# removed (the Environment table and its two actions, at the places
# Windows Installer's own sequence gives them); Add/Remove Programs shows
# where Kelvask is installed (a property set before the product is
# registered).
execute_process(
  COMMAND ${Clock} ${Program_msibuild} ${Package}
          -i ${Sources}/Environment.idt
          -i ${Sources}/CustomAction.idt
          -q "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('SetInstallLocation', 1001)"
          -q "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)"
          -q "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)"
          -s "Kelvask" "${CPACK_PACKAGE_VENDOR}" "${Template}" "{${PackageCode}}"
  RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "msibuild failed: ${Status}")
endif()

# Signed, when the release is given a key, as a whole.
include(${CPACK_KELVASK_SIGNING})
kelvask_authenticode(${Package} ${CPACK_PACKAGE_FILE_NAME}.msi)

set(CPACK_EXTERNAL_BUILT_PACKAGES ${Package})
