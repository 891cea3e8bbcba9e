# The list of platforms, as CMakePresets.json gives it: the configure presets
# that inherit "platform", each with its facts, what it inherits included,
# and those of its toolchain file. The file is read with string(JSON), once.
#
# Included, kelvask_read_platforms() sets KELVASK_PLATFORMS and, for each
# platform P, KELVASK_PLATFORM_<P>_<FACT> (see Facts below).
#
# Run as a script, it prints the same as a table for the scripts, one line
# a platform in the file's order, the facts separated by tabs in the order
# of Facts, a list's items by ";" as CMake writes a list (an item, such as
# the checkout's path in Wine's emulator, may hold spaces):
#
#   cmake -P cmake/platforms.cmake

cmake_minimum_required(VERSION 3.25)
get_filename_component(KelvaskSourceDir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

# What the table gives of a platform:
#   NAME          the preset
#   RUNNER        how this machine runs its programs: native, wine or qemu
#   PACKAGES      the Debian packages that build it and run its programs here
#   ARCHIVE_NAME  the release files' platform name; empty: not released
#   DEBIAN_ARCH   its Debian package's architecture; empty: none
#   RPM_ARCH      its RPM package's architecture; empty: none
#   OS, CPU       what its banner names (the toolchain file's, or this machine's)
#   EMULATOR      the command its programs run under here, if any: qemu-user,
#                 or Wine through scripts/wine-prefix
#   WHY_NOT_HERE  why this machine cannot run its programs; empty: it can
set(KelvaskPlatformFacts NAME RUNNER PACKAGES ARCHIVE_NAME DEBIAN_ARCH RPM_ARCH OS CPU EMULATOR WHY_NOT_HERE)

# Resolves a configure preset: its own cache variables and toolchain file,
# and those of what it inherits where it gives none (the first it inherits
# first, as CMake reads them). Sets <Prefix>_TOOLCHAIN and
# <Prefix>_VAR_<name>, and <Prefix>_VARS, the names.
function(kelvask_resolve_preset Presets Count Name Prefix)
  set(Vars "")
  set(Toolchain "")
  math(EXPR Last "${Count} - 1")
  foreach(Index RANGE ${Last})
    string(JSON Preset GET "${Presets}" ${Index})
    string(JSON PresetName GET "${Preset}" name)
    if(PresetName STREQUAL Name)
      string(JSON Toolchain ERROR_VARIABLE NoToolchain GET "${Preset}" toolchainFile)
      if(NoToolchain)
        set(Toolchain "")
      endif()
      string(JSON Variables ERROR_VARIABLE NoVariables GET "${Preset}" cacheVariables)
      if(NOT NoVariables)
        string(JSON VariableCount LENGTH "${Variables}")
        if(VariableCount GREATER 0)
          math(EXPR LastVariable "${VariableCount} - 1")
          foreach(VariableIndex RANGE ${LastVariable})
            string(JSON Variable MEMBER "${Variables}" ${VariableIndex})
            # A string, or an object with a type and a value.
            string(JSON Type TYPE "${Variables}" ${Variable})
            if(Type STREQUAL "OBJECT")
              string(JSON Value GET "${Variables}" ${Variable} value)
            else()
              string(JSON Value GET "${Variables}" ${Variable})
            endif()
            list(APPEND Vars ${Variable})
            set(Value_${Variable} "${Value}")
          endforeach()
        endif()
      endif()
      string(JSON Inherits ERROR_VARIABLE NoInherits GET "${Preset}" inherits)
      if(NoInherits)
        set(Inherits "")
      else()
        string(JSON InheritsType TYPE "${Preset}" inherits)
        if(InheritsType STREQUAL "ARRAY")
          string(JSON InheritCount LENGTH "${Inherits}")
          set(Parents "")
          math(EXPR LastInherit "${InheritCount} - 1")
          foreach(InheritIndex RANGE ${LastInherit})
            string(JSON Parent GET "${Inherits}" ${InheritIndex})
            list(APPEND Parents ${Parent})
          endforeach()
          set(Inherits ${Parents})
        endif()
      endif()
      foreach(Parent IN LISTS Inherits)
        foreach(Variable IN LISTS Inherited_VARS)
          unset(Inherited_VAR_${Variable})
        endforeach()
        kelvask_resolve_preset("${Presets}" ${Count} ${Parent} Inherited)
        if(NOT Toolchain)
          set(Toolchain "${Inherited_TOOLCHAIN}")
        endif()
        foreach(Variable IN LISTS Inherited_VARS)
          if(NOT Variable IN_LIST Vars)
            list(APPEND Vars ${Variable})
            set(Value_${Variable} "${Inherited_VAR_${Variable}}")
          endif()
        endforeach()
      endforeach()
      string(REPLACE "\${sourceDir}" "${KelvaskSourceDir}" Toolchain "${Toolchain}")
      set(${Prefix}_TOOLCHAIN "${Toolchain}" PARENT_SCOPE)
      set(${Prefix}_VARS ${Vars} PARENT_SCOPE)
      foreach(Variable IN LISTS Vars)
        set(${Prefix}_VAR_${Variable} "${Value_${Variable}}" PARENT_SCOPE)
      endforeach()
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "CMakePresets.json: no configure preset ${Name}")
endfunction()

# What the banner names, the emulator and how this machine runs the
# programs (the runner: native without a toolchain file, wine for a Windows
# one, qemu for any other): read from the toolchain file in this function's
# scope only, so that what it sets goes no further.
function(kelvask_toolchain_facts Toolchain OutOs OutCpu OutEmulator OutRunner)
  if(Toolchain)
    include(${Toolchain})
    if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
      set(${OutRunner} wine PARENT_SCOPE)
    else()
      set(${OutRunner} qemu PARENT_SCOPE)
    endif()
    if(NOT DEFINED KELVASK_TARGET_OS_NAME)
      set(KELVASK_TARGET_OS_NAME ${CMAKE_SYSTEM_NAME})
    endif()
    set(${OutOs} ${KELVASK_TARGET_OS_NAME} PARENT_SCOPE)
    set(${OutCpu} ${CMAKE_SYSTEM_PROCESSOR} PARENT_SCOPE)
    set(${OutEmulator} "${CMAKE_CROSSCOMPILING_EMULATOR}" PARENT_SCOPE)
  else()
    cmake_host_system_information(RESULT Os QUERY OS_NAME)
    execute_process(COMMAND uname -m OUTPUT_VARIABLE Cpu OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${OutOs} ${Os} PARENT_SCOPE)
    set(${OutCpu} ${Cpu} PARENT_SCOPE)
    set(${OutEmulator} "" PARENT_SCOPE)
    set(${OutRunner} native PARENT_SCOPE)
  endif()
endfunction()

# Whether this machine runs a platform's programs: the one rule for the
# tests, the demo and the release. A platform that needs 32-bit x86
# packages (:i386, 32-bit Wine) needs a kernel that runs 32-bit x86 code
# (scripts/runs-i386) and those packages installed.
function(kelvask_why_not_here Packages Out)
  set(Why "")
  foreach(Package IN LISTS Packages)
    if(NOT Package MATCHES ":i386$")
      continue()
    endif()
    execute_process(COMMAND ${KelvaskSourceDir}/scripts/runs-i386 RESULT_VARIABLE Status OUTPUT_QUIET ERROR_QUIET)
    if(NOT Status EQUAL 0)
      set(Why "this kernel runs no 32-bit x86 code (scripts/runs-i386)")
      break()
    endif()
    execute_process(COMMAND dpkg-query -W -f=\${Status} ${Package} OUTPUT_VARIABLE Installed ERROR_QUIET)
    if(NOT Installed STREQUAL "install ok installed")
      set(Why "${Package} is not installed")
      break()
    endif()
  endforeach()
  set(${Out} "${Why}" PARENT_SCOPE)
endfunction()

# Reads the list; see the top of this file.
function(kelvask_read_platforms)
  set(File ${KelvaskSourceDir}/CMakePresets.json)
  if(CMAKE_PROJECT_NAME)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${File})
  endif()
  file(READ ${File} Json)
  string(JSON Presets GET "${Json}" configurePresets)
  string(JSON Count LENGTH "${Presets}")
  math(EXPR Last "${Count} - 1")
  set(Platforms "")
  foreach(Index RANGE ${Last})
    string(JSON Preset GET "${Presets}" ${Index})
    string(JSON Name GET "${Preset}" name)
    string(JSON Hidden ERROR_VARIABLE NotHidden GET "${Preset}" hidden)
    if(Hidden STREQUAL "ON")
      continue()
    endif()
    foreach(Variable IN LISTS Resolved_VARS)
      unset(Resolved_VAR_${Variable})
    endforeach()
    kelvask_resolve_preset("${Presets}" ${Count} ${Name} Resolved)
    # A platform inherits "platform", which gives it a release name (an
    # empty one: not released).
    if(NOT DEFINED Resolved_VAR_KELVASK_ARCHIVE_NAME)
      continue()
    endif()
    list(APPEND Platforms ${Name})
    set(Prefix KELVASK_PLATFORM_${Name})
    set(${Prefix}_NAME ${Name} PARENT_SCOPE)
    foreach(Fact ARCHIVE_NAME DEBIAN_ARCH RPM_ARCH)
      set(${Prefix}_${Fact} "${Resolved_VAR_KELVASK_${Fact}}" PARENT_SCOPE)
    endforeach()
    string(REPLACE " " ";" Packages "${Resolved_VAR_KELVASK_DEBIAN_PACKAGES}")
    set(${Prefix}_PACKAGES "${Packages}" PARENT_SCOPE)
    kelvask_toolchain_facts("${Resolved_TOOLCHAIN}" Os Cpu Emulator Runner)
    set(${Prefix}_RUNNER ${Runner} PARENT_SCOPE)
    set(${Prefix}_OS ${Os} PARENT_SCOPE)
    set(${Prefix}_CPU ${Cpu} PARENT_SCOPE)
    set(${Prefix}_EMULATOR "${Emulator}" PARENT_SCOPE)
    if(Resolved_TOOLCHAIN AND CMAKE_PROJECT_NAME)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${Resolved_TOOLCHAIN})
    endif()
    kelvask_why_not_here("${Packages}" Why)
    set(${Prefix}_WHY_NOT_HERE "${Why}" PARENT_SCOPE)
  endforeach()
  set(KELVASK_PLATFORMS ${Platforms} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  kelvask_read_platforms()
  set(Table "")
  foreach(Platform IN LISTS KELVASK_PLATFORMS)
    set(Line "")
    foreach(Fact IN LISTS KelvaskPlatformFacts)
      string(APPEND Line "${KELVASK_PLATFORM_${Platform}_${Fact}}\t")
    endforeach()
    string(REGEX REPLACE "\t$" "\n" Line "${Line}")
    string(APPEND Table "${Line}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${Table}")
endif()
