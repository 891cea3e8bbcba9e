# Writes the winget manifests of a release: a version, a default locale and
# an installer manifest (format 1.6.0), the installer one naming each
# Windows Installer package with its architecture, SHA-256 and product code.
#
#   cmake -DRELEASE=<folder> -DBUILDS=<build>[;<build>...] [-DURL=<base>] -P manifests.cmake
#
# Each build is a Windows build whose package is already in RELEASE; its
# CPack settings (CPackConfig.cmake) give the names, texts and
# architecture, the package itself its hash and product code. URL is where
# the release's files are published (InstallerUrl is URL/<package>).
cmake_minimum_required(VERSION 3.25)

set(ManifestVersion 1.6.0)

function(read_installer Build OutLine OutVersion OutSummary OutVendor OutIdentifier)
  include(${Build}/CPackConfig.cmake)
  set(Package ${CPACK_KELVASK_FILE_msi})
  if(NOT EXISTS ${RELEASE}/${Package})
    message(FATAL_ERROR "${RELEASE}/${Package} is missing: pack it first")
  endif()
  file(SHA256 ${RELEASE}/${Package} Hash)
  string(TOUPPER ${Hash} Hash)
  execute_process(COMMAND msiinfo export ${RELEASE}/${Package} Property OUTPUT_VARIABLE Properties
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT Properties MATCHES "\nProductCode\t([^\r\n]+)")
    message(FATAL_ERROR "${Package} has no product code")
  endif()
  if(URL)
    set(Base ${URL})
  else()
    # Kelvask has no web site of its own yet: a name that can never resolve
    # until the maintainer gives the real place.
    set(Base https://kelvask.invalid/download/${CPACK_PACKAGE_VERSION})
  endif()
  set(${OutLine}
      "  - Architecture: ${CPACK_KELVASK_MSI_ARCH}\n"
      "    InstallerUrl: ${Base}/${Package}\n"
      "    InstallerSha256: ${Hash}\n"
      "    ProductCode: '${CMAKE_MATCH_1}'\n"
      PARENT_SCOPE)
  set(${OutVersion} ${CPACK_PACKAGE_VERSION} PARENT_SCOPE)
  set(${OutSummary} ${CPACK_PACKAGE_DESCRIPTION_SUMMARY} PARENT_SCOPE)
  set(${OutVendor} ${CPACK_PACKAGE_VENDOR} PARENT_SCOPE)
  set(${OutIdentifier} ${CPACK_KELVASK_WINGET_IDENTIFIER} PARENT_SCOPE)
endfunction()

set(Installers "")
foreach(Build IN LISTS BUILDS)
  read_installer(${Build} Line Version Summary Vendor Identifier)
  string(APPEND Installers ${Line})
endforeach()

# Every version is quoted: YAML reads 0.97 unquoted as a number.
set(Header "PackageIdentifier: ${Identifier}\nPackageVersion: '${Version}'\n")
set(Footer "ManifestVersion: ${ManifestVersion}\n")
file(WRITE ${RELEASE}/${Identifier}.yaml
     "# winget version manifest for Kelvask ${Version}\n"
     ${Header}
     "DefaultLocale: en-US\n"
     "ManifestType: version\n"
     ${Footer})
file(WRITE ${RELEASE}/${Identifier}.locale.en-US.yaml
     "# winget default locale manifest for Kelvask ${Version}\n"
     ${Header}
     "PackageLocale: en-US\n"
     "Publisher: ${Vendor}\n"
     "PackageName: Kelvask\n"
     "Moniker: kelvask\n"
     "License: MIT\n"
     "ShortDescription: ${Summary}\n"
     "ManifestType: defaultLocale\n"
     ${Footer})
file(WRITE ${RELEASE}/${Identifier}.installer.yaml
     "# winget installer manifest for Kelvask ${Version}\n"
     ${Header}
     "InstallerType: msi\n"
     "Scope: machine\n"
     "Installers:\n"
     ${Installers}
     "ManifestType: installer\n"
     ${Footer})
