# The list of platforms, as CMakePresets.json gives it: the configure presets
# that say how their programs run here (KELVASK_RUNNER: native, wine or
# qemu), with their facts. CMake itself reads the presets file, so what a
# preset inherits counts too.

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CMakePresets.json)

# The value preset Preset gives cache variable Name; empty when none.
function(kelvask_platform_fact Preset Name Out)
  execute_process(COMMAND ${CMAKE_COMMAND} --preset ${Preset} -N
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE Variables RESULT_VARIABLE Status)
  if(NOT Status EQUAL 0)
    message(FATAL_ERROR "cmake --preset ${Preset} -N failed: ${Variables}")
  endif()
  set(Value "")
  if(Variables MATCHES "\n  ${Name}(:[A-Z]+)?=\"([^\n]*)\"\n")
    set(Value "${CMAKE_MATCH_2}")
  endif()
  set(${Out} "${Value}" PARENT_SCOPE)
endfunction()

# The platform presets, in the file's order.
function(kelvask_platforms Out)
  execute_process(COMMAND ${CMAKE_COMMAND} --list-presets=configure
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE Listing)
  string(REGEX MATCHALL "\n  \"[^\"]+\"" Names "${Listing}")
  set(Platforms "")
  foreach(Name IN LISTS Names)
    string(REGEX REPLACE "^\n  \"(.*)\"$" "\\1" Name "${Name}")
    kelvask_platform_fact(${Name} KELVASK_RUNNER Runner)
    if(Runner)
      list(APPEND Platforms ${Name})
    endif()
  endforeach()
  set(${Out} ${Platforms} PARENT_SCOPE)
endfunction()

# What a platform's banner names: the operating system and the processor its
# toolchain file gives (a preset without one is this machine).
function(kelvask_platform_built_for Preset OutOs OutCpu)
  kelvask_platform_fact(${Preset} CMAKE_TOOLCHAIN_FILE Toolchain)
  if(Toolchain)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${Toolchain})
    # Read in this function's scope only: what it sets goes no further.
    include(${Toolchain})
    if(NOT DEFINED KELVASK_TARGET_OS_NAME)
      set(KELVASK_TARGET_OS_NAME ${CMAKE_SYSTEM_NAME})
    endif()
    set(${OutOs} ${KELVASK_TARGET_OS_NAME} PARENT_SCOPE)
    set(${OutCpu} ${CMAKE_SYSTEM_PROCESSOR} PARENT_SCOPE)
  else()
    set(${OutOs} ${CMAKE_HOST_SYSTEM_NAME} PARENT_SCOPE)
    set(${OutCpu} ${CMAKE_HOST_SYSTEM_PROCESSOR} PARENT_SCOPE)
  endif()
endfunction()
