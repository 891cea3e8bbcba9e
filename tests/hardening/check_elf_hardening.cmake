# Whether a Linux program carries the hardening the build declares, read
# from its own headers with readelf (any processor's ELF file):
#   cmake -DPROGRAM=<file> -DPROBE=<fortify_probe> -DPLATFORM=<preset> -P check_elf_hardening.cmake
# Prints each property with what shows it, and fails naming every one that
# is missing, and where. The C library's checks (FORTIFY) show only in a
# call whose sizes the compiler knows, which the program has none of: they
# are read from the probe the same build compiled with the same flags.
foreach(Variable PROGRAM PROBE PLATFORM)
  if(NOT DEFINED ${Variable})
    message(FATAL_ERROR "usage: cmake -DPROGRAM=<file> -DPROBE=<fortify_probe> -DPLATFORM=<preset> -P check_elf_hardening.cmake")
  endif()
endforeach()
foreach(File IN ITEMS "${PROGRAM}" "${PROBE}")
  if(NOT EXISTS "${File}")
    message(FATAL_ERROR "${File} is missing: build the preset ${PLATFORM} first")
  endif()
endforeach()

# read_elf(OUT FILE OPTION...): what readelf shows of the file.
function(read_elf Out File)
  execute_process(COMMAND readelf -W ${ARGN} ${File} OUTPUT_VARIABLE Text ERROR_VARIABLE Error
                  RESULT_VARIABLE Status)
  if(NOT Status EQUAL 0)
    message(FATAL_ERROR "readelf ${ARGN} ${File}: ${Error}")
  endif()
  set(${Out} "${Text}" PARENT_SCOPE)
endfunction()
read_elf(Header ${PROGRAM} --file-header)
read_elf(Segments ${PROGRAM} --program-headers)
read_elf(Dynamic ${PROGRAM} --dynamic)
read_elf(Imports ${PROGRAM} --dyn-syms)
read_elf(ProbeImports ${PROBE} --dyn-syms)

set(Missing "")
# check(NAME EVIDENCE CONDITION...): one property, what shows it, and the
# condition over the matches that says whether the file shows it.
function(check Name Evidence)
  if(${ARGN})
    message(STATUS "${Name}: yes (${Evidence})")
  else()
    message(STATUS "${Name}: MISSING (${Evidence})")
    set(Missing "${Missing} ${Name}" PARENT_SCOPE)
  endif()
endfunction()

# A position-independent executable: a shared object's type, marked PIE.
string(REGEX MATCH "Type:[ ]+DYN" Pie "${Header}")
string(REGEX MATCH "FLAGS_1\\)[^\n]*PIE" PieFlag "${Dynamic}")
check(PIE "ELF type DYN and FLAGS_1 PIE" Pie AND PieFlag)
string(REGEX MATCH "\n[ ]+GNU_RELRO " Relro "${Segments}")
check(RELRO "a GNU_RELRO segment" Relro)
# Every symbol bound at load, so the whole RELRO part stays read-only.
string(REGEX MATCH "\\((BIND_NOW|FLAGS)\\)[^\n]*(BIND_NOW|NOW)" Now "${Dynamic}")
string(REGEX MATCH "FLAGS_1\\)[^\n]* NOW" NowFlag "${Dynamic}")
check(BIND_NOW "BIND_NOW, or NOW in FLAGS or FLAGS_1" Now OR NowFlag)
string(REGEX MATCH "\n[ ]+GNU_STACK [^\n]* RW " NoExecStack "${Segments}")
check(NX-STACK "a GNU_STACK segment without E" NoExecStack)
string(REGEX MATCH " UND __stack_chk_fail" Canary "${Imports}")
check(STACK-PROTECTOR "imports __stack_chk_fail" Canary)
string(REGEX MATCH " UND __strcpy_chk" Fortified "${ProbeImports}")
check(FORTIFY "the probe built with the same flags imports __strcpy_chk" Fortified)

if(Missing)
  message(FATAL_ERROR "${PLATFORM}: ${PROGRAM} lacks${Missing}")
endif()
message(STATUS "${PLATFORM}: ${PROGRAM} carries every hardening property")
