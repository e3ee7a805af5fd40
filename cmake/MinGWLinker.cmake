# The MinGW-w64 programs are linked by lld, through clang's MinGW driver: lld marks a program
# compatible with CET shadow stacks, which GNU ld cannot, and Debian's GCC calls GNU ld alone,
# whatever -fuse-ld says. GCC's own runtime goes in as GCC would link it, winpthread included.
find_program(CLOCK_CLANG_DRIVER clang++)
find_program(CLOCK_LLD ld.lld)
if(NOT CLOCK_CLANG_DRIVER OR NOT CLOCK_LLD)
  message(FATAL_ERROR "The Windows programs are linked by lld through clang++: run tools/deps.sh test")
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
cmake_path(GET libgcc PARENT_PATH gcc_runtime)
set(CMAKE_CXX_LINK_EXECUTABLE
    "${CLOCK_CLANG_DRIVER} --target=${MINGW_TRIPLET} -fuse-ld=lld -L${gcc_runtime} <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> ${CMAKE_GNULD_IMAGE_VERSION} <LINK_LIBRARIES> -lpthread")
