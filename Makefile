# Front door: `make demo` runs twinsift on the shipped sample user file,
# `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
BENCH_RUNS ?= 21

WINDOWS_BUILD ?= build-windows

.PHONY: all build test demo bench fuzz windows windows-test clean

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

# A statically linked twinsift.exe for 64-bit Windows, cross-compiled.
windows:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DTWINSIFT_TESTS=OFF
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target twinsift

# The end-to-end suite against twinsift.exe under Wine (needs wine64).
windows-test: windows build
	tests/windows_e2e.sh $(BUILD)/tests/e2e_tests $(WINDOWS_BUILD)/twinsift.exe

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
