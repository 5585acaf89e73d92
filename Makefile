# Front door. `make play` and `make test` set everything up on a fresh Debian machine.
JOBS ?= $(shell nproc)
DATA ?= $(CURDIR)/data
PREFIX ?= /usr/local

.PHONY: play test asan bench bench-window fuzz soak crash-safety memcheck assets screenshots deps release \
  install uninstall deb format clean \
  deps-arm64 arm64 test-arm64 traces-arm64 deb-arm64 \
  web serve web-test web-bench web-deps

deps:
	@scripts/install-deps

build/release/build.ninja: | deps
	@cmake --preset release >/dev/null

release: deps build/release/build.ninja
	@cmake --build build/release -j $(JOBS)

play: release
	build/release/host/rotfall --data-dir "$(DATA)"

# DESTDIR, when set, is put before PREFIX, as packagers expect. `make uninstall` with the same
# PREFIX and DESTDIR removes what the install put there and the folders it made, left empty.
install: release
	@DESTDIR="$(DESTDIR)" scripts/install build/release "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" scripts/uninstall build/release "$(PREFIX)"

deb: release
	cd build/release && cpack
	@ls build/release/rotfall_*.deb

# Window tests run on a virtual display when there is none; a skipped test fails the run.
test: release
	@scripts/test release $(JOBS)

# The game for 64-bit ARM Linux (handhelds, single-board computers), cross-compiled; its tests run
# under qemu-aarch64, and one of them plays the same scripts on this machine's build and requires
# the same traces, so the native build comes first.
deps-arm64:
	@scripts/install-deps --arm64

build/arm64/build.ninja: | deps-arm64
	@cmake --preset arm64 >/dev/null

arm64: deps-arm64 build/arm64/build.ninja
	@cmake --build build/arm64 -j $(JOBS)

# Without a display: under emulation an OpenGL renderer alone takes some 20 s to start, past what
# the window tests allow; they run on this machine's build, from the same window code.
test-arm64: release arm64
	env -u DISPLAY -u WAYLAND_DISPLAY ctest --preset arm64 -j $(JOBS)

# Only the arm64 build's one test of its own: the same traces as this machine's.
traces-arm64: release arm64
	ctest --preset arm64 -R CrossProcessor

deb-arm64: arm64
	cd build/arm64 && cpack
	@ls build/arm64/rotfall_*.deb

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS)
	@scripts/test asan $(JOBS)

# Every benchmark runs, then one table of every figure; a missed goal fails the target at the end.
bench: release
	@scripts/bench

# The recorded Survival game played on the keyboard in a window on Xvfb (xdotool), once per way of
# putting frames on the screen: frame intervals, input latency, processor time a frame.
BENCH_WINDOW_SECONDS ?= 120
BENCH_WINDOW_RUNS ?= 3
bench-window: release
	quality/bench_window.py build/release/host/rotfall --seconds $(BENCH_WINDOW_SECONDS) \
	  --runs $(BENCH_WINDOW_RUNS)

# An hour of virtual time (SOAK_TICKS) wandering through every screen under ASan and UBSan.
SOAK_TICKS ?= 216000
SOAK_SEED ?= 1
soak: deps
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS) --target rotfall
	quality/soak.py build/asan/host/rotfall --ticks $(SOAK_TICKS) --seed $(SOAK_SEED)

# The game SIGKILLed 200 times while it writes its saves; every save must stay whole.
crash-safety: release
	quality/crash_safety.py build/release/host/rotfall --kills 200

# Two virtual minutes under valgrind's memcheck: no error, no definite leak.
memcheck: release
	quality/memcheck.py build/release/host/rotfall

# Every reader of outside input under libFuzzer with ASan and UBSan; FUZZ_SECONDS each.
FUZZ_SECONDS ?= 60
# One target a fuzz/<name>_fuzz.cpp, as fuzz/CMakeLists.txt names them.
FUZZ_TARGETS := $(sort $(patsubst fuzz/%_fuzz.cpp,%,$(wildcard fuzz/*_fuzz.cpp)))
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target $(FUZZ_TARGETS:%=%_fuzz)
	@scripts/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

assets:
	@scripts/install-deps --assets
	@cmake --preset assetgen >/dev/null
	@cmake --build build/assetgen -j $(JOBS)
	build/assetgen/tools/assetgen/assetgen --out "$(CURDIR)/data" --sheet "$(CURDIR)/docs/assets.png" \
	  --icons "$(CURDIR)/dist/icons"

# The AppStream screenshots in dist/screenshots/, taken by the game in a scripted run.
screenshots: release
	@scripts/screenshots

# The browser build: the libraries built once from Debian's sources into a cached sysroot
# (scripts/web-deps), then the game with emscripten into build/web/.
web-deps:
	@scripts/install-deps --web

web: web-deps
	@sysroot=$$(scripts/web-deps | tail -n1) && \
	  cmake --preset web -DROTFALL_WEB_SYSROOT="$$sysroot" >/dev/null && \
	  NODE_PATH=/usr/share/nodejs cmake --build build/web -j $(JOBS) --target rotfall_web
	@ls build/web/index.*

serve: web
	@echo "Rotfall: http://127.0.0.1:8000/"
	python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web

# Debian's Chromium, headless, over the page: it must replay the desktop's traces exactly.
tools/web/node_modules/.package-lock.json: tools/web/package-lock.json
	cd tools/web && npm ci --no-audit --no-fund

web-test: web build/release/build.ninja tools/web/node_modules/.package-lock.json
	@cmake --build build/release -j $(JOBS) --target rotfall
	node --test tests/web/web_test.mjs

# Frames per second in a fight, time to the first frame, download size: figures and goals.
web-bench: web tools/web/node_modules/.package-lock.json
	node bench/bench_web.mjs

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
