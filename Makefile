# Thin wrapper: dependencies come from scripts/install-deps.sh, builds from CMakePresets.json.
JOBS ?= $(shell nproc)

.PHONY: deps build build-game play test bench fuzz soak check-includes package web serve-web web-deps web-test bench-web bench-all

deps:
	bash scripts/install-deps.sh

build: deps
	cmake --preset release
	cmake --build build/release -j$(JOBS)

# The game alone: no test suite, no benchmark.
build-game: deps
	cmake --preset release
	cmake --build build/release -j$(JOBS) --target marrowfen

play: build-game
	build/release/app/marrowfen

# The Debian package: build/release/marrowfen_<version>_amd64.deb (cmake/Package.cmake), and
# the metainfo's screenshot to publish with it, build/release/packaging/title-<version>.png.
# CPack is run by hand: CMake's own `package` target would build every test first.
package: build-game
	cmake --build build/release -j$(JOBS) --target marrowfen_package_files marrowfen_screenshot
	cd build/release && cpack -G DEB --config CPackConfig.cmake

test: deps
	python3 scripts/check-includes.py
	cmake --preset asan
	cmake --build build/asan -j$(JOBS)
	ctest --preset asan

# The include graph of the whole tree: no cycles of files or folders, game/'s folders in
# order, every layer includes only the layers below it, library headers where they belong.
check-includes:
	python3 scripts/check-includes.py

bench: build
	@found=0; for b in build/release/bench/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then found=1; echo "== $$b"; "$$b" || exit 1; fi; \
	done; [ $$found = 1 ] || echo "No benchmarks built under build/release/bench"

# Soak, not part of `make test`: the monkey on the release build over SOAK_SEEDS seeds of
# SOAK_FRAMES frames, then SOAK_SPECIAL_SEEDS with bombs and stones, then SOAK_LIVENESS_SEEDS in
# the liveness mode, and the whole race table (SOAK_RACE=0: without), JOBS at a time (scripts/soak.sh).
soak: build-game
	JOBS=$(JOBS) bash scripts/soak.sh

# Fuzzing, not part of CI: builds the libFuzzer harnesses with clang and runs each one for
# FUZZ_SECONDS. A crash stops the run and leaves its input under build/fuzz/crashes/<name>/;
# once fixed, the input goes to tests/fuzz/<name>/ as a regression fixture.
FUZZ_SECONDS ?= 60
# Inputs up to the remote document's 256 KiB: deep enough to reach the 64-level nesting limit
# many times over (the seeds' own sizes would keep them under 4 KB).
FUZZ_MAX_LEN ?= 262144
FUZZ_DIR := build/fuzz
FUZZERS := ScriptParser PrefsParser ReplayReader SaveReader UrlUnescape PromoRecord RemoteConfig PushMessage

fuzz:
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARROWFEN_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j$(JOBS) --target $(addprefix fuzz_,$(FUZZERS))
	@set -e; for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$f $(FUZZ_DIR)/crashes/$$f; \
	  echo "fuzz_$$f: $(FUZZ_SECONDS) s"; \
	  $(FUZZ_DIR)/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_DIR)/crashes/$$f/ $(FUZZ_DIR)/corpus/$$f fuzz/seeds/$$f; \
	done

# The browser build (emscripten, no SDL): build/web/marrowfen.html with its .js and .wasm, and
# the scenario scripts beside it for `?script=scenarios/NAME.txt`. Its toolchain is installed
# by `make web-deps` only, never by the default deps.
WEB_PORT ?= 8080
web-deps:
	bash scripts/install-deps.sh web

web:
	@command -v emcc >/dev/null || { echo "emscripten is not installed (make web-deps)"; exit 1; }
	NODE_PATH=/usr/share/nodejs cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build build/web -j$(JOBS)

# wasm cannot load from file://, so the page is served on this machine only (with the headers
# its threads need; the script prints the address).
serve-web: web
	python3 scripts/serve-web.py build/web $(WEB_PORT)

# The same scenario script natively and in headless Chromium must print the same hash.
WEB_SCRIPT ?= web_first_moves.txt
web-test: web build-game
	@native=$$(build/release/app/marrowfen script tests/scenarios/$(WEB_SCRIPT) 2>/dev/null | tail -n 1); \
	browser=$$(python3 scripts/web-check.py build/web scenarios/$(WEB_SCRIPT) | tail -n 1); \
	echo "native $$native, browser $$browser"; [ -n "$$native" ] && [ "$$native" = "$$browser" ]

# The browser build's gzipped size against its 1 MB budget, its first frame over
# WEB_BENCH_RUNS page loads, the idle title's main-thread share and an animating game's frame
# rate, in headless Chromium (bench/web-bench.py).
WEB_BENCH_RUNS ?= 10
bench-web:
	python3 bench/web-bench.py $(WEB_BENCH_RUNS)

# Every figure of the README's performance tables, on this machine, written into README.md
# (scripts/bench-all.sh; about 20 minutes; SKIP="web memory" leaves parts out). The output also
# goes to build/release/bench-all.txt.
bench-all: build
	bash scripts/install-deps.sh bench
	bash scripts/bench-all.sh
