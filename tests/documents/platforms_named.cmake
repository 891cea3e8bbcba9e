# Whether the documents name every platform of the list of platforms: a new
# released platform fails this until every place a user or a maintainer
# looks names it, and the message says where.
#
#   cmake -DSOURCE=<checkout> -P platforms_named.cmake
#
# - docs/building.md: a row of its platform table for every platform.
# - README.md, the "Which file" table: every released platform's files, by
#   the names their generators give them, with <version> for the version
#   (Kelvask-<version>-<name>.zip and .msi for Windows, .tar.gz for Linux,
#   kelvask_<version>_<arch>.deb, kelvask-<version>-1.<arch>.rpm).
# - docs/user-guide.txt: every Windows archive name, whose driver places it
#   lists.
include(${SOURCE}/cmake/platforms.cmake)
kelvask_read_platforms()
set(Version "<version>")

file(READ ${SOURCE}/docs/building.md Building)
file(READ ${SOURCE}/README.md Readme)
string(REGEX MATCH "## Which file\n.*\n## Run it" WhichFile "${Readme}")
file(READ ${SOURCE}/docs/user-guide.txt Guide)

set(Missing "")
function(expect Text Needle Where)
  string(FIND "${Text}" "${Needle}" At)
  if(At EQUAL -1)
    set(Missing "${Missing}\n  ${Where} does not name ${Needle}" PARENT_SCOPE)
  endif()
endfunction()

foreach(Platform IN LISTS KELVASK_PLATFORMS)
  set(Prefix KELVASK_PLATFORM_${Platform})
  expect("${Building}" "| `${Platform}`" "the platform table of docs/building.md")
  set(Archive ${${Prefix}_ARCHIVE_NAME})
  if(NOT Archive)
    continue()
  endif()
  set(Table "the \"Which file\" table of README.md")
  if(${Prefix}_RUNNER STREQUAL "wine")
    expect("${WhichFile}" "Kelvask-${Version}-${Archive}.zip" "${Table}")
    expect("${WhichFile}" "Kelvask-${Version}-${Archive}.msi" "${Table}")
    expect("${Guide}" "${Archive}" "docs/user-guide.txt")
  else()
    expect("${WhichFile}" "Kelvask-${Version}-${Archive}.tar.gz" "${Table}")
  endif()
  if(${Prefix}_DEBIAN_ARCH)
    expect("${WhichFile}" "kelvask_${Version}_${${Prefix}_DEBIAN_ARCH}.deb" "${Table}")
  endif()
  if(${Prefix}_RPM_ARCH)
    expect("${WhichFile}" "kelvask-${Version}-1.${${Prefix}_RPM_ARCH}.rpm" "${Table}")
  endif()
endforeach()

if(Missing)
  message(FATAL_ERROR "The documents leave out platforms of CMakePresets.json:${Missing}")
endif()
list(LENGTH KELVASK_PLATFORMS Count)
message(STATUS "every document names the ${Count} platforms")
