# Front door. `make play` and `make test` set everything up on a fresh Debian machine.
JOBS ?= $(shell nproc)
DATA ?= $(CURDIR)/data
PREFIX ?= /usr/local

.PHONY: play test asan bench fuzz soak crash-safety memcheck assets deps release install deb format clean \
  web serve web-test web-bench web-deps

deps:
	@scripts/install-deps

build/release/build.ninja: | deps
	@cmake --preset release >/dev/null

release: deps build/release/build.ninja
	@cmake --build build/release -j $(JOBS)

play: release
	build/release/host/rotfall --data-dir "$(DATA)"

# DESTDIR, when set, is put before PREFIX, as packagers expect.
install: release
	cmake --install build/release --prefix "$(PREFIX)"

deb: release
	cd build/release && cpack
	@ls build/release/rotfall_*.deb

test: release
	ctest --preset release -j $(JOBS)

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Every benchmark runs, then one table of every figure; a missed goal fails the target at the end.
bench: release
	@scripts/bench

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
