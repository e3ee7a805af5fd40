# `make run` builds the Linux program and starts it on $DISPLAY.
# `make test` builds the Linux and the Windows program and every package, and runs every test.
# `make check` runs the tests that need no display, Wine or package, in seconds.
# `make fuzz` runs the fuzzers for FUZZ_SECONDS each (`make test` gives them 15).
# Each step is a preset of CMakePresets.json: `cmake --list-presets` lists them.
# `make test` fails on any compiler warning; elsewhere a warning is shown and the build goes on
# (a newer compiler may warn of more than the one CI uses).
# `make package` builds the packages into dist/ from fresh build trees; `make deb` the Debian
# source and binary package alone, with dpkg-buildpackage and the build dependencies that
# debian/control names; `make deb ARCH=arm64` (or armhf) cross-builds it.
# As many jobs as the machine has cores, up to 8.
JOBS ?= $(shell n=$$(nproc); echo $$((n < 8 ? n : 8)))
export JOBS
ARCH ?= $(shell dpkg --print-architecture 2>/dev/null)
# The architectures `make test` cross-builds, and runs under qemu-user.
CROSS_ARCHITECTURES = arm64 armhf
FUZZ_SECONDS ?= 600
DIST := dist
WARNINGS_AS_ERRORS ?= OFF
CONFIGURE_FLAGS = -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WARNINGS_AS_ERRORS)

# Every build takes its times from the last commit, so two builds of one commit can be compared.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
export SOURCE_DATE_EPOCH
# Sub-makes, CMake's among them, say nothing of the folders they enter.
MAKEFLAGS += --no-print-directory

.PHONY: run test check native windows cross package deb rpm sanitize fuzz

# Said before the build, which takes minutes on a fresh machine; a missing DISPLAY before the
# packages too (xdpyinfo, which asks the display, is one of them).
run:
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: no X display; set DISPLAY to the desktop the clock should open on." >&2; exit 1; fi
	tools/deps.sh run
	@xdpyinfo >/dev/null 2>&1 || { \
	  echo "make run: the X display $$DISPLAY does not answer; set DISPLAY to a running desktop's." >&2; exit 1; }
	cmake --preset native $(CONFIGURE_FLAGS) -DCLOCK_BUILD_TESTS=OFF
	cmake --build --preset native --target clock -j $(JOBS)
	build/native/clock

# Each step under a heading, and at the end one summary of them all (tools/step.sh).
test:
	@tools/step.sh --begin
	@tools/step.sh "installing packages" tools/deps.sh test
	@tools/step.sh "building" $(MAKE) windows native cross WARNINGS_AS_ERRORS=ON
	@tools/step.sh "unit tests" ctest --preset native -LE '^(e2e|package)$$' -j $(JOBS)
	@$(foreach arch,$(CROSS_ARCHITECTURES),tools/step.sh "unit tests on $(arch), qemu-user" ctest --preset $(arch) -j $(JOBS) &&) true
	@tools/step.sh "sanitizers" $(MAKE) sanitize WARNINGS_AS_ERRORS=ON
	@tools/step.sh "fuzzers" $(MAKE) fuzz FUZZ_SECONDS=15 WARNINGS_AS_ERRORS=ON
	@tools/step.sh "packages" $(MAKE) package
	@tools/step.sh "package checks" ctest --preset native -L package -j $(JOBS)
	@tools/step.sh "reproducible packages" tools/check-reproducible.sh build/windows $(DIST)
	@tools/step.sh "end to end" ctest --preset native -L e2e -j $(JOBS)
	@tools/step.sh --summary

# The tests that need no display, Wine or package, in seconds: a developer's loop.
check:
	tools/deps.sh test
	cmake --preset native $(CONFIGURE_FLAGS) -DCLOCK_BUILD_TESTS=ON
	cmake --build --preset native -j $(JOBS)
	ctest --preset native -L unit -j $(JOBS)

windows:
	cmake --preset windows $(CONFIGURE_FLAGS)
	cmake --build --preset windows -j $(JOBS)

# The Linux program and its unit tests for each of CROSS_ARCHITECTURES.
cross:
	$(foreach arch,$(CROSS_ARCHITECTURES),cmake --preset $(arch) $(CONFIGURE_FLAGS) && cmake --build --preset $(arch) -j $(JOBS) &&) true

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

# One line per package; each builds in a tree of its own and writes into $(DIST).
package: windows
	tools/deps.sh test
	rm -rf $(DIST)
	$(foreach arch,$(ARCH) $(CROSS_ARCHITECTURES),$(MAKE) deb ARCH=$(arch) &&) true
	$(MAKE) rpm
	tools/package-windows.sh build/windows $(DIST)

# The Debian source and binary packages, built by dpkg-buildpackage from the tracked files.
deb:
	tools/deps.sh deb $(ARCH)
	tools/build-deb.sh $(ARCH) $(DIST)

rpm:
	tools/build-rpm.sh $(DIST)
