# Thin wrapper: dependencies come from scripts/install-deps.sh, builds from CMakePresets.json.
JOBS ?= $(shell nproc)

.PHONY: deps build play test bench

deps:
	bash scripts/install-deps.sh

build: deps
	cmake --preset release
	cmake --build build/release -j$(JOBS)

play: build
	build/release/app/marrowfen

test: deps
	cmake --preset asan
	cmake --build build/asan -j$(JOBS)
	ctest --preset asan

bench: build
	@found=0; for b in build/release/bench/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then found=1; echo "== $$b"; "$$b" || exit 1; fi; \
	done; [ $$found = 1 ] || echo "No benchmarks built under build/release/bench"
