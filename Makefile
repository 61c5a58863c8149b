# Front door: `make demo` builds twinsift and runs it on the shipped sample
# user file, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
BENCH_RUNS ?= 21

WINDOWS_BUILD ?= build-windows
MINGW_CXX := x86_64-w64-mingw32-g++-posix
WINE := /usr/lib/wine/wine64

# make calling make says nothing about directories, and CMake's builds print
# only what they compile.
MAKEFLAGS += --no-print-directory
QUIET_CMAKE := -DCMAKE_RULE_MESSAGES=OFF -Wno-dev

# The configure stamp names the flags it was made with: a configure that
# failed leaves no stamp and one with other flags another, so either is
# redone from a fresh cache.
CONFIG_ID := $(shell printf '%s' '$(CMAKE_FLAGS)' | cksum | cut -d' ' -f1)
CONFIGURED := $(BUILD)/.configured-$(CONFIG_ID)

.PHONY: all build test demo bench fuzz install package windows windows-test windows-zip clean

all: build

$(CONFIGURED): CMakeLists.txt tests/CMakeLists.txt
	@rm -f $(BUILD)/.configured-* $(BUILD)/CMakeCache.txt
	@cmake -S . -B $(BUILD) $(QUIET_CMAKE) $(CMAKE_FLAGS) >/dev/null || \
	  { rm -f $(BUILD)/CMakeCache.txt; echo "configuring $(BUILD) failed"; exit 1; }
	@touch $@

build: $(CONFIGURED)
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Only the program: no tests, no GoogleTest needed.
demo: $(CONFIGURED)
	@cmake --build $(BUILD) -j $(JOBS) --target twinsift
	@rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	@cp examples/USERFILE.DAT $(BUILD)/demo/
	cd $(BUILD)/demo && ../twinsift
	@echo "----- $(BUILD)/demo/TWINSIFT.DUP (code page 437 shown as UTF-8) -----"
	@if command -v iconv >/dev/null; then iconv -f CP437 -t UTF-8 $(BUILD)/demo/TWINSIFT.DUP; \
	 else cat $(BUILD)/demo/TWINSIFT.DUP; echo "(install iconv, Debian: libc-bin, to see the accents)"; fi
	@echo "----- twinsift --pairs: the likeliest twins -----"
	@cd $(BUILD)/demo && ../twinsift --pairs

bench: $(CONFIGURED)
	@cmake --build $(BUILD) -j $(JOBS) --target twinsift make_userfile bench_floor bench_runner
	@bench/run.sh $(BUILD) $(BENCH_RUNS)

# bin/twinsift, stripped, and the manual page, under DESTDIR$(PREFIX).
install: $(CONFIGURED)
	@cmake --build $(BUILD) -j $(JOBS) --target twinsift twinsift_manual
	cmake --install $(BUILD) --prefix $(PREFIX) --strip --component twinsift

# A Debian package of the program, and a zip for Windows users where the
# MinGW-w64 cross compiler is present.
package: $(CONFIGURED)
	@cmake --build $(BUILD) -j $(JOBS) --target twinsift twinsift_manual
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls twinsift_*.deb
	@if command -v $(MINGW_CXX) >/dev/null; then $(MAKE) windows-zip; \
	 else echo "no Windows zip: install the MinGW-w64 cross compiler (Debian: g++-mingw-w64-x86-64)"; fi

# libFuzzer targets, built with clang; each runs FUZZ_SECONDS on a scratch
# copy of its committed seed corpus and fails on any finding.
fuzz:
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang (Debian: clang)"; exit 1; }
	@cmake -S . -B $(FUZZ_BUILD) $(QUIET_CMAKE) -DCMAKE_CXX_COMPILER=clang++ -DTWINSIFT_FUZZ=ON \
	  -DTWINSIFT_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for target in record userfile; do \
	  mkdir -p $(FUZZ_BUILD)/corpus-$$target && \
	  cp fuzz/corpus/$$target/* $(FUZZ_BUILD)/corpus-$$target/ && \
	  $(FUZZ_BUILD)/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=20000 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus-$$target \
	    || exit 1; \
	done

# A statically linked twinsift.exe for 64-bit Windows, cross-compiled.
windows:
	@command -v $(MINGW_CXX) >/dev/null || \
	  { echo "make windows needs the MinGW-w64 cross compiler (Debian: g++-mingw-w64-x86-64)"; exit 1; }
	@cmake -S . -B $(WINDOWS_BUILD) $(QUIET_CMAKE) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DTWINSIFT_TESTS=OFF >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target twinsift

windows-zip: windows
	@cp README.md $(WINDOWS_BUILD)/README.txt
	@cd $(WINDOWS_BUILD) && cmake -E tar cf twinsift-1.1-windows.zip --format=zip twinsift.exe README.txt
	@ls $(WINDOWS_BUILD)/twinsift-1.1-windows.zip

# The end-to-end suite against twinsift.exe under Wine.
windows-test: windows build
	@test -x $(WINE) || { echo "make windows-test needs Wine (Debian: wine64)"; exit 1; }
	@tests/windows_e2e.sh $(BUILD)/tests/e2e_tests $(WINDOWS_BUILD)/twinsift.exe

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) build-sanitize
