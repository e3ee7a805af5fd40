# 64-bit ARM (Debian's arm64: Raspberry Pi 3 and later with a 64-bit system).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CLOCK_CROSS_TRIPLET aarch64-linux-gnu)
set(CLOCK_CROSS_QEMU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
