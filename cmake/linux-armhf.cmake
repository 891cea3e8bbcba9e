# 32-bit ARM Linux with hardware floating point (ARMv7, armhf), run here
# under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armhf)
set(KELVASK_CROSS_TRIPLE arm-linux-gnueabihf)
set(KELVASK_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross-linux.cmake)
