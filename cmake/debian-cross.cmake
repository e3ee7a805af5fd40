# Cross-builds the Linux program with Debian's cross compiler for CLOCK_CROSS_TRIPLET and the
# libraries of that architecture installed beside the machine's own (multiarch). The programs
# built run under qemu-user, and so do their tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${CLOCK_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CLOCK_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${CLOCK_CROSS_TRIPLET})
set(PKG_CONFIG_EXECUTABLE ${CLOCK_CROSS_TRIPLET}-pkg-config)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CLOCK_CROSS_QEMU})
