# `make run` builds the Linux program and starts it on $DISPLAY.
# `make test` builds the Linux and the Windows program and runs every test.
JOBS ?= 2
NATIVE := build/native
WINDOWS := build/windows

.PHONY: run test native windows

run:
	tools/deps.sh run
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLOCK_BUILD_TESTS=OFF
	cmake --build $(NATIVE) --target clock -j $(JOBS)
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: no X display; set DISPLAY to the desktop the clock should open on." >&2; exit 1; fi
	$(NATIVE)/clock

test:
	tools/deps.sh test
	$(MAKE) windows native
	ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS)

windows:
	cmake -S . -B $(WINDOWS) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
	cmake --build $(WINDOWS) -j $(JOBS)

native:
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLOCK_BUILD_TESTS=ON \
	  -DCLOCK_WINDOWS_EXE=$(CURDIR)/$(WINDOWS)/clock.exe
	cmake --build $(NATIVE) -j $(JOBS)
