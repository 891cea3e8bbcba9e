# 64-bit ARM Linux (AArch64), run here under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KELVASK_CROSS_TRIPLE aarch64-linux-gnu)
set(KELVASK_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross-linux.cmake)
