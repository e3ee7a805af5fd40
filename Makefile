# `make run` builds the Linux program and starts it on $DISPLAY.
# `make test` builds the Linux and the Windows program and every package, and runs every test.
# `make check` runs the tests that need no display, Wine or package, in seconds.
# `make fuzz` runs the fuzzers for FUZZ_SECONDS each (`make test` gives them 15).
# Each step is a preset of CMakePresets.json: `cmake --list-presets` lists them.
# `make test` fails on any compiler warning; elsewhere a warning is shown and the build goes on
# (a newer compiler may warn of more than the one CI uses).
# `make package` builds the packages into dist/ from fresh build trees; `make deb` the Debian
# package alone, with nothing but the packages the Linux program builds with and dpkg-dev.
JOBS ?= 2
FUZZ_SECONDS ?= 600
DIST := dist
WARNINGS_AS_ERRORS ?= OFF
CONFIGURE_FLAGS = -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WARNINGS_AS_ERRORS)

# Every build takes its times from the last commit, so two builds of one commit can be compared.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
export SOURCE_DATE_EPOCH

.PHONY: run test check native windows package deb sanitize fuzz

# Said before the packages and the build, which take minutes on a fresh machine.
run:
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: no X display; set DISPLAY to the desktop the clock should open on." >&2; exit 1; fi
	tools/deps.sh run
	cmake --preset native $(CONFIGURE_FLAGS) -DCLOCK_BUILD_TESTS=OFF
	cmake --build --preset native --target clock -j $(JOBS)
	build/native/clock

test:
	tools/deps.sh test
	$(MAKE) package native WARNINGS_AS_ERRORS=ON
	ctest --preset native -j $(JOBS)
	tools/check-reproducible.sh build/windows $(DIST)
	$(MAKE) sanitize WARNINGS_AS_ERRORS=ON
	$(MAKE) fuzz FUZZ_SECONDS=15 WARNINGS_AS_ERRORS=ON

# The tests that need no display, Wine or package, in seconds: a developer's loop.
check:
	tools/deps.sh test
	cmake --preset native $(CONFIGURE_FLAGS) -DCLOCK_BUILD_TESTS=ON
	cmake --build --preset native -j $(JOBS)
	ctest --preset native -L unit -j $(JOBS)

windows:
	cmake --preset windows $(CONFIGURE_FLAGS)
	cmake --build --preset windows -j $(JOBS)

native:
	cmake --preset native $(CONFIGURE_FLAGS) -DCLOCK_BUILD_TESTS=ON -DCLOCK_DIST=$(CURDIR)/$(DIST)
	cmake --build --preset native -j $(JOBS)

# The unit tests and the headless tool under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake --preset asan $(CONFIGURE_FLAGS)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	build/asan/clock-face --client 320x320 --time 10:08:37 --ini tests/data/placement/crlf/input.ini \
	  --png build/asan/face.png >/dev/null

fuzz:
	tools/deps.sh test
	cmake --preset fuzz $(CONFIGURE_FLAGS) -DCLOCK_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz

# One line per package; each script builds in a tree of its own and writes into $(DIST).
package: windows
	tools/deps.sh test
	rm -rf $(DIST)
	tools/package-deb.sh build/package
	tools/package-windows.sh build/windows $(DIST)

deb:
	tools/deps.sh deb
	tools/package-deb.sh build/package
