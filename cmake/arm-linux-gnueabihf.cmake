# 32-bit ARM with hardware floating point (Debian's armhf: Raspberry Pi 2 and later).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CLOCK_CROSS_TRIPLET arm-linux-gnueabihf)
set(CLOCK_CROSS_QEMU arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
