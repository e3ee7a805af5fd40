# The warnings every target of the project compiles with. Linked PRIVATE to each target, so
# they reach our own sources and nothing built against them. They become errors with
# CMAKE_COMPILE_WARNING_AS_ERROR=ON, which `make test` passes.
add_library(clock_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID STREQUAL "MSVC" OR CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
  target_compile_options(clock_warnings INTERFACE /W4 /permissive-)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(clock_warnings INTERFACE -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion)
endif()
