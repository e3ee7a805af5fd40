# `make run` builds the Linux program and starts it on $DISPLAY.
# `make test` builds the Linux and the Windows program and runs every test.
# `make fuzz` runs the fuzzers for FUZZ_SECONDS each (`make test` gives them 15).
# `make package` builds the packages into dist/.
JOBS ?= 2
NATIVE := build/native
WINDOWS := build/windows
ASAN := build/asan
FUZZ := build/fuzz
FUZZ_SECONDS ?= 600
DIST := dist
# Every build takes its times from the last commit, so two builds of one commit can be compared.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
export SOURCE_DATE_EPOCH

.PHONY: run test native windows package sanitize fuzz

run:
	tools/deps.sh run
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLOCK_BUILD_TESTS=OFF
	cmake --build $(NATIVE) --target clock -j $(JOBS)
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: no X display; set DISPLAY to the desktop the clock should open on." >&2; exit 1; fi
	$(NATIVE)/clock

test:
	tools/deps.sh test
	$(MAKE) package native
	ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS)
	tools/check-reproducible-windows.sh $(WINDOWS)
	$(MAKE) sanitize
	$(MAKE) fuzz FUZZ_SECONDS=15

windows:
	cmake -S . -B $(WINDOWS) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
	cmake --build $(WINDOWS) -j $(JOBS)

native:
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLOCK_BUILD_TESTS=ON \
	  -DCLOCK_WINDOWS_EXE=$(CURDIR)/$(WINDOWS)/clock.exe -DCLOCK_DIST_DIR=$(CURDIR)/$(DIST)

package: windows
	tools/package-windows.sh $(WINDOWS) $(DIST)
	cmake --build $(NATIVE) -j $(JOBS)

# The unit tests and the headless tool under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLOCK_BUILD_TESTS=ON -DCLOCK_SANITIZE=ON
	cmake --build $(ASAN) --target unit_tests clock-face -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) -L unit
	$(ASAN)/clock-face --client 320x320 --time 10:08:37 --ini tests/fuzz/corpus/ini_read/crlf.ini \
	  --png $(ASAN)/face.png >/dev/null

fuzz:
	tools/deps.sh test
	CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLOCK_BUILD_TESTS=OFF -DCLOCK_FUZZ=ON
	cmake --build $(FUZZ) --target fuzzers -j $(JOBS)
	tests/fuzz/run.sh $(FUZZ) $(FUZZ_SECONDS)
