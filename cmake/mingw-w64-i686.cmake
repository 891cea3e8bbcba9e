# 32-bit Windows on x86, for the 32-bit driver: a 64-bit program can never
# load it. Runs on 32-bit Windows and on 64-bit Windows alike.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(KELVASK_MINGW_TRIPLE i686-w64-mingw32)
set(KELVASK_TARGET_OS_NAME Win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
