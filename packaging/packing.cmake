# Each CPack generator's own settings, read by cpack once per generator
# (CPACK_GENERATOR is then the one at work).

if(CPACK_GENERATOR MATCHES "^(TGZ|ZIP|External)$")
  # The archives and the Windows Installer package: the component
  # "archive" alone, under the release's name. The tar.gz has one top
  # folder of that name; the zip, for Windows, none.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL archive)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_KELVASK_RELEASE_NAME})
  set(CPACK_ARCHIVE_ARCHIVE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
  if(CPACK_GENERATOR STREQUAL "External")
    # The Windows Installer package: CPack stages the files, the script
    # packs them.
    set(CPACK_EXTERNAL_ENABLE_STAGING ON)
    set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CPACK_KELVASK_INSTALLER_SOURCES}/pack.cmake)
  endif()
  if(CPACK_GENERATOR STREQUAL "TGZ")
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  else()
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  endif()
elseif(CPACK_GENERATOR STREQUAL "DEB")
  # What every Linux package holds, and lintian's overrides, in one package.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL program debian)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_NAME ${CPACK_KELVASK_PACKAGE_NAME})
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CPACK_KELVASK_DEBIAN_ARCH})
  set(CPACK_DEBIAN_FILE_NAME ${CPACK_KELVASK_FILE_deb})
  set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  # The program needs nothing of the system but the C library, no older
  # than the floor the release checks its imports against.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${CPACK_KELVASK_GLIBC_FLOOR})")
elseif(CPACK_GENERATOR STREQUAL "RPM")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_RPM_PACKAGE_NAME ${CPACK_KELVASK_PACKAGE_NAME})
  set(CPACK_RPM_PACKAGE_RELEASE 1)
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CPACK_KELVASK_RPM_ARCH})
  set(CPACK_RPM_FILE_NAME ${CPACK_KELVASK_FILE_rpm})
  set(CPACK_RPM_PACKAGE_LICENSE MIT)
  set(CPACK_RPM_PACKAGE_GROUP "Applications/Engineering")
  set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_RPM_CHANGELOG_FILE ${CPACK_KELVASK_RPM_CHANGELOG})
  set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
  # The system owns the manual's folders; the package owns only its own.
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1)
  # The copyright file is the license; the other documents rpm marks as
  # documentation by their folder.
  set(CPACK_RPM_USER_FILELIST "%license /usr/share/doc/${CPACK_KELVASK_PACKAGE_NAME}/copyright")
  # The same commit gives the same bytes: the commit's date as the build
  # time and as the latest time of every file, and a fixed build host.
  string(JOIN "\n" CPACK_RPM_SPEC_MORE_DEFINE
         "%define packager ${CPACK_PACKAGE_CONTACT}"
         "%define _buildhost kelvask.invalid"
         "%define _build_id_links none"
         "%define use_source_date_epoch_as_buildtime 1"
         "%define clamp_mtime_to_source_date_epoch 1")
endif()
