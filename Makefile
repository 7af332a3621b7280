# Fuzzing, not part of CI: builds the libFuzzer harnesses with clang and runs each one for
# FUZZ_SECONDS. A crash stops the run and leaves its input under build/fuzz/crashes/<name>/;
# once fixed, the input goes to tests/fuzz/<name>/ as a regression fixture.
FUZZ_SECONDS ?= 60
FUZZ_DIR := build/fuzz
FUZZERS := ScriptParser PrefsParser ReplayReader

.PHONY: fuzz
fuzz:
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARROWFEN_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j8 --target $(addprefix fuzz_,$(FUZZERS))
	@set -e; for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$f $(FUZZ_DIR)/crashes/$$f; \
	  echo "fuzz_$$f: $(FUZZ_SECONDS) s"; \
	  $(FUZZ_DIR)/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_DIR)/crashes/$$f/ $(FUZZ_DIR)/corpus/$$f fuzz/seeds/$$f; \
	done
