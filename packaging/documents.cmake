# The copyright file and the changelogs of the packages, in the forms
# Debian's and rpm's tools read: made from LICENSE and CHANGELOG.md.

# The license in Debian's machine-readable copyright form: the holder from
# the license's copyright line, then the license's own text.
function(kelvask_debian_copyright License Out)
  file(READ ${License} Text)
  if(NOT Text MATCHES "Copyright \\(c\\) ([^\n]+)\n")
    message(FATAL_ERROR "${License} has no copyright line")
  endif()
  set(Holder ${CMAKE_MATCH_1})
  string(FIND "${Text}" "Permission is hereby granted" Start)
  string(SUBSTRING "${Text}" ${Start} -1 Terms)
  string(STRIP "${Terms}" Terms)
  # Every line indented by one space; an empty line is a lone dot.
  string(REPLACE "\n\n" "\n.\n" Terms "${Terms}")
  string(REPLACE "\n" "\n " Terms "${Terms}")
  file(WRITE ${Out}
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: Kelvask\n\n"
       "Files: *\n"
       "Copyright: ${Holder}\n"
       "License: Expat\n\n"
       "License: Expat\n"
       " ${Terms}\n")
endfunction()

# The date YYYY-MM-DD as the changelogs give it: Debian's at midnight UTC
# (RFC 2822), "Sat, 12 Dec 2026 00:00:00 +0000"; rpm's, "Sat Dec 12 2026".
function(kelvask_changelog_date Date OutDebian OutRpm)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" Matched "${Date}")
  if(NOT Matched)
    message(FATAL_ERROR "CHANGELOG.md: '${Date}' is not a date YYYY-MM-DD")
  endif()
  math(EXPR Year "${CMAKE_MATCH_1}")
  math(EXPR Month "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "^0" "" Day "${CMAKE_MATCH_3}")
  # The day of the week (Sakamoto's rule), 0 for Sunday.
  set(Offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR Index "${Month} - 1")
  list(GET Offsets ${Index} Offset)
  set(Y ${Year})
  if(Month LESS 3)
    math(EXPR Y "${Y} - 1")
  endif()
  math(EXPR Weekday "(${Y} + ${Y} / 4 - ${Y} / 100 + ${Y} / 400 + ${Offset} + ${Day}) % 7")
  set(Weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(Months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET Weekdays ${Weekday} WeekdayName)
  list(GET Months ${Index} MonthName)
  set(TwoDigitDay ${Day})
  if(Day LESS 10)
    set(TwoDigitDay "0${Day}")
  endif()
  set(${OutDebian} "${WeekdayName}, ${TwoDigitDay} ${MonthName} ${Year} 00:00:00 +0000" PARENT_SCOPE)
  set(${OutRpm} "${WeekdayName} ${MonthName} ${TwoDigitDay} ${Year}" PARENT_SCOPE)
endfunction()

# The lines of CHANGELOG.md, one list item a line; a semicolon stays text.
function(kelvask_changelog_lines Changelog Out)
  file(READ ${Changelog} Whole)
  string(REPLACE ";" "\\;" Whole "${Whole}")
  string(REPLACE "\n" ";" Lines "${Whole}")
  set(${Out} "${Lines}" PARENT_SCOPE)
endfunction()

# CHANGELOG.md as a package's changelog, one entry per "## <version>
# (<date>)" heading, signed by Maintainer. Form DEBIAN: Debian's changelog,
# "  * " items with their continuation lines indented to match. Form RPM:
# the entries of an RPM's %changelog, "* <date> <maintainer> -
# <version>-<Release>" and "- " items.
function(kelvask_changelog Changelog Form Maintainer Release Out)
  if(Form STREQUAL "DEBIAN")
    set(Item "  * ")
    set(Continued "    ")
  else()
    set(Item "- ")
    set(Continued "  ")
  endif()
  kelvask_changelog_lines(${Changelog} Lines)
  set(Text "")
  set(Closing "")
  set(Open OFF)
  foreach(Line IN LISTS Lines)
    if(Line MATCHES "^## ([^ ]+) \\(([^)]+)\\)")
      set(Version ${CMAKE_MATCH_1})
      kelvask_changelog_date(${CMAKE_MATCH_2} DebianDate RpmDate)
      if(Form STREQUAL "DEBIAN")
        string(APPEND Text "${Closing}${KELVASK_PACKAGE_NAME} (${Version}) unstable; urgency=medium\n\n")
        set(Closing "\n -- ${Maintainer}  ${DebianDate}\n\n")
      else()
        string(APPEND Text "${Closing}* ${RpmDate} ${Maintainer} - ${Version}-${Release}\n")
        set(Closing "\n")
      endif()
      set(Open ON)
    elseif(Open AND Line MATCHES "^- (.*)")
      string(APPEND Text "${Item}${CMAKE_MATCH_1}\n")
    elseif(Open AND Line MATCHES "^  (.*)")
      string(APPEND Text "${Continued}${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  if(Form STREQUAL "DEBIAN")
    string(REGEX REPLACE "\n\n$" "\n" Closing "${Closing}")
    string(APPEND Text "${Closing}")
  endif()
  file(WRITE ${Out} "${Text}")
endfunction()

# A manual page as it is installed: its title line's date is the newest
# CHANGELOG.md entry's and its version the project's, so that a new version
# is written in project() and the changelog alone.
function(kelvask_manual_page Page Changelog Version Out)
  file(STRINGS ${Changelog} Headings REGEX "^## [^ ]+ \\([^)]+\\)$")
  list(GET Headings 0 Newest)
  string(REGEX MATCH "^## ([^ ]+) \\(([^)]+)\\)$" Matched "${Newest}")
  if(NOT CMAKE_MATCH_1 STREQUAL Version)
    message(FATAL_ERROR "CHANGELOG.md's newest entry is ${CMAKE_MATCH_1}, the project's version ${Version}")
  endif()
  set(KELVASK_RELEASE_DATE ${CMAKE_MATCH_2})
  set(KELVASK_VERSION ${Version})
  configure_file(${Page} ${Out} @ONLY)
endfunction()
