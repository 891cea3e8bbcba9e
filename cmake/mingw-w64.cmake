# Cross-compiling for Windows with Debian's mingw-w64 for
# KELVASK_MINGW_TRIPLE (g++-mingw-w64-<arch>), whose headers and libraries
# stand in /usr/<triple>.
# Included by one small toolchain file per processor, which sets
# CMAKE_SYSTEM_PROCESSOR, KELVASK_MINGW_TRIPLE and KELVASK_TARGET_OS_NAME
# (the Windows name the banner gives the build).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KELVASK_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KELVASK_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${KELVASK_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KELVASK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Its programs run here under Wine, through scripts/wine-prefix: in Wine's
# environment and the scripts' own prefix, in the checkout's build folder.
get_filename_component(KelvaskSourceDir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KelvaskSourceDir}/scripts/wine-prefix ${KelvaskSourceDir}/build/wine-prefix-scripts
                                  wine)
