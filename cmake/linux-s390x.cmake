# IBM Z Linux (s390x), big-endian, run here under qemu-s390x: the build that
# shows a value stored in one width and read in another.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(KELVASK_CROSS_TRIPLE s390x-linux-gnu)
set(KELVASK_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross-linux.cmake)
