# GoogleTest for the unit tests: the system's where it has one; for MinGW, which has none,
# built from the sources that Debian's googletest package ships.
find_package(GTest QUIET)
if(NOT TARGET GTest::gtest_main)
  set(CLOCK_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, for a toolchain without GoogleTest")
  if(NOT EXISTS ${CLOCK_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest for this toolchain and none in CLOCK_GTEST_SOURCE_DIR (${CLOCK_GTEST_SOURCE_DIR})")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${CLOCK_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
