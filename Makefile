# Front door: `make demo` runs twinsift on the shipped sample user file,
# `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
BENCH_RUNS ?= 9

.PHONY: all build test demo bench fuzz clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	cp examples/USERFILE.DAT $(BUILD)/demo/
	cd $(BUILD)/demo && ../twinsift
	@echo "----- $(BUILD)/demo/TWINSIFT.DUP (code page 437 shown as UTF-8) -----"
	@iconv -f CP437 -t UTF-8 $(BUILD)/demo/TWINSIFT.DUP 2>/dev/null || cat $(BUILD)/demo/TWINSIFT.DUP

bench: build
	bench/run.sh $(BUILD) $(BENCH_RUNS)

# libFuzzer targets, built with clang; each runs FUZZ_SECONDS on a scratch
# copy of its committed seed corpus and fails on any finding.
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DTWINSIFT_FUZZ=ON -DTWINSIFT_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	for target in record userfile; do \
	  mkdir -p $(FUZZ_BUILD)/corpus-$$target && \
	  cp fuzz/corpus/$$target/* $(FUZZ_BUILD)/corpus-$$target/ && \
	  $(FUZZ_BUILD)/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=20000 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus-$$target \
	    || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
