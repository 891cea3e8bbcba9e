# Cross-compiling for Linux on another processor with Debian's cross
# toolchain for KELVASK_CROSS_TRIPLE (g++-<triple>), whose libraries stand in
# /usr/<triple>. Programs built here run on this machine under qemu-user
# with that folder as their root for the loader and libraries.
# Included by one small toolchain file per processor, which sets
# CMAKE_SYSTEM_PROCESSOR, KELVASK_CROSS_TRIPLE and KELVASK_QEMU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${KELVASK_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KELVASK_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${KELVASK_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KELVASK_QEMU} -L /usr/${KELVASK_CROSS_TRIPLE})
