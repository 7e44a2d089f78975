# The two commands that do everything on a fresh Debian machine:
#   make run    set up, build and do the main job
#   make test   set up, build and run every test, native and under Wine
SHELL := /bin/bash
JOBS ?= $(shell nproc)
WINDOWS_PRESETS := win32 win64
ALL_PRESETS := native $(WINDOWS_PRESETS)

.PHONY: setup build dist test bench run docs install clean build-velutine $(addprefix build-,$(ALL_PRESETS) bench fuzz)

setup:
	@tools/setup.sh

# configure once per tree, then build; the preset names the tree.
$(addprefix build-,$(ALL_PRESETS) bench fuzz): build-%: setup
	@[ -f build/$*/build.ninja ] || cmake --preset $* >/dev/null
	cmake --build --preset $* -j $(JOBS)

build: $(addprefix build-,$(ALL_PRESETS))

# velutine, the native command, is built optimised in the bench tree.
build-velutine: setup
	@[ -f build/bench/build.ninja ] || cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS) --target velutine

dist: $(addprefix build-,$(WINDOWS_PRESETS)) build-velutine
	@mkdir -p dist
	@install -s build/bench/batch/velutine dist/velutine
	@for p in $(WINDOWS_PRESETS); do cmake --install build/$$p --prefix dist --strip >/dev/null || exit 1; done
	@installer/setup/build-installer.sh dist/Velutine2-Setup.exe dist/dirwarden.dll \
		dist/cv-velutine2.8bf dist/cv-velutine2_64bit.8bf dist/brightwell.exe dist/WinSparkle.dll
	@ls -l dist

# The fuzz targets (clang, tree build/fuzz) run last, each for a bounded time.
test: build build-fuzz
	tools/with-display.sh tools/run-tests.sh $(ALL_PRESETS) fuzz

bench: build-bench
	tools/run-benchmarks.sh build/bench

# The main job: soften a test photo through the real 32-bit filter module
# with psrun under Wine (no display needed) into out/; then lay Stillroom
# out in out/Stillroom/ with the module in a subfolder of its program folder,
# where it finds its filters, and, when a display is there, start it on the
# softened photo without waiting for it.
RUN_PHOTO ?= photos/astronaut.png
RUN_PREFIX := $(CURDIR)/build/win32/wineprefix
run: dist
	@mkdir -p out/Stillroom/Plug-ins
	@tools/ensure-wineprefix.sh $(RUN_PREFIX)
	WINEPREFIX=$(RUN_PREFIX) tools/wine-run.sh dist/psrun.exe --plugin dist/cv-velutine2.8bf \
		--set 0=60 --set 1=80 $(RUN_PHOTO) out/astronaut-softened.png
	@ls -l out/astronaut-softened.png
	dist/velutine --overwrite --softness 60 --strength 80 $(RUN_PHOTO) out/astronaut-softened-native.png
	@cp dist/brightwell.exe out/Stillroom/ && cp dist/cv-velutine2.8bf out/Stillroom/Plug-ins/
	@if [ -n "$${DISPLAY:-}" ]; then \
		echo "starting Stillroom on out/astronaut-softened.png"; \
		WINEPREFIX=$(RUN_PREFIX) WINEDEBUG=-all setsid wine out/Stillroom/brightwell.exe \
			out/astronaut-softened.png >/dev/null 2>&1 </dev/null & \
	else \
		echo "no display: start Stillroom with  wine out/Stillroom/brightwell.exe out/astronaut-softened.png"; \
	fi

# The README's pictures, rendered by the real 32-bit filter module through
# psrun under Wine, and screenshots of the filter dialog and of Stillroom
# taken under Wine by their shot programs, into docs/ (committed).
docs: dist
	cmake --build --preset win32 -j $(JOBS) --target preview_shot editor_stillroom_shots
	tools/make-docs.sh dist build/win32

# velutine into PREFIX/bin (default /usr/local).
PREFIX ?= /usr/local
install: build-velutine
	cmake --install build/bench --component velutine --prefix $(PREFIX) --strip

clean:
	rm -rf build dist out
