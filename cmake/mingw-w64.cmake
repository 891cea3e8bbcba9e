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
