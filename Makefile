# Front door: `make demo` builds twinsift and runs it on the shipped sample
# user file, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
BENCH_RUNS ?= 21

# Windows: a 64-bit and a 32-bit twinsift.exe, cross-compiled.
WIN64_BUILD ?= build-win64
WIN32_BUILD ?= build-win32
MINGW64_CXX := x86_64-w64-mingw32-g++-posix
MINGW32_CXX := i686-w64-mingw32-g++-posix
WINE64 := /usr/lib/wine/wine64
WINE32 := /usr/lib/wine/wine
ZIP_BASE := twinsift-1.1

# make calling make says nothing about directories, and CMake's builds print
# only what they compile.
MAKEFLAGS += --no-print-directory
QUIET_CMAKE := -DCMAKE_RULE_MESSAGES=OFF -Wno-dev

# The configure stamp names the flags it was made with: a configure that
# failed leaves no stamp and one with other flags another, so either is
# redone from a fresh cache.
CONFIG_ID := $(shell printf '%s' '$(CMAKE_FLAGS)' | cksum | cut -d' ' -f1)
CONFIGURED := $(BUILD)/.configured-$(CONFIG_ID)

.PHONY: all build test demo bench fuzz install uninstall package windows windows-test windows-zip \
  clean check-tools

all: build

# What every build needs, looked for before CMake runs, so that a missing
# tool is named with the Debian package that brings it.
check-tools:
	@command -v cmake >/dev/null || \
	  { echo "make: twinsift is built with CMake 3.20 or later: install it (Debian: cmake)" >&2; exit 1; }
	@command -v "$${CXX:-c++}" >/dev/null || command -v g++ >/dev/null || command -v clang++ >/dev/null || \
	  { echo "make: twinsift needs a C++20 compiler: install one (Debian: g++)" >&2; exit 1; }

$(CONFIGURED): CMakeLists.txt tests/CMakeLists.txt | check-tools
	@rm -f $(BUILD)/.configured-* $(BUILD)/CMakeCache.txt
	@cmake -S . -B $(BUILD) $(QUIET_CMAKE) $(CMAKE_FLAGS) >/dev/null || \
	  { rm -f $(BUILD)/CMakeCache.txt; echo "make: configuring $(BUILD) failed" >&2; exit 1; }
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
	 else cat $(BUILD)/demo/TWINSIFT.DUP; echo "(install iconv, Debian: libc-bin, to see the accents)" >&2; fi
	@echo "----- twinsift --pairs: the likeliest twins -----"
	@cd $(BUILD)/demo && ../twinsift --pairs

bench: $(CONFIGURED)
	@cmake --build $(BUILD) -j $(JOBS) --target twinsift make_userfile bench_floor bench_runner
	@bench/run.sh $(BUILD) $(BENCH_RUNS)

# bin/twinsift (stripped), the manual page, and the copyright, changelog
# and README under share/doc/twinsift, all under DESTDIR$(PREFIX). The
# directories it had to make are noted, so that make uninstall removes
# exactly what it put.
INSTALL_ROOT = $(DESTDIR)$(PREFIX)
INSTALL_DIRS := bin share/man/man1 share/man share/doc/twinsift share/doc share
# CMake's manifest leaves out DESTDIR: these lists hold the whole paths.
INSTALLED_FILES = $(BUILD)/installed_files.txt
INSTALLED_DIRS = $(BUILD)/installed_dirs.txt

install: $(CONFIGURED)
	@cmake --build $(BUILD) -j $(JOBS) --target twinsift twinsift_docs
	@: > $(INSTALLED_DIRS); for dir in $(INSTALL_DIRS); do \
	  [ -d "$(INSTALL_ROOT)/$$dir" ] || echo "$(INSTALL_ROOT)/$$dir" >> $(INSTALLED_DIRS); done; \
	 dir="$(INSTALL_ROOT)"; while [ ! -d "$$dir" ]; do echo "$$dir" >> $(INSTALLED_DIRS); \
	  dir=$$(dirname "$$dir"); done
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX) --component twinsift
	@awk -v root="$(DESTDIR)" '{ print root $$0 }' $(BUILD)/install_manifest_twinsift.txt > $(INSTALLED_FILES)

uninstall:
	@test -f $(INSTALLED_FILES) || \
	  { echo "make uninstall: $(BUILD) has installed nothing (make install first)" >&2; exit 1; }
	@while IFS= read -r file; do rm -f "$$file"; done < $(INSTALLED_FILES)
	@if [ -f $(INSTALLED_DIRS) ]; then \
	  while IFS= read -r dir; do rmdir "$$dir" 2>/dev/null || true; done < $(INSTALLED_DIRS); fi
	@rm -f $(INSTALLED_FILES) $(INSTALLED_DIRS)
	@echo "removed what make install put"

# A Debian package of the program, and zips for Windows users where the
# MinGW-w64 cross compilers are present. Only what they hold is built.
package: $(CONFIGURED)
	@cmake --build $(BUILD) -j $(JOBS) --target twinsift twinsift_docs
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls twinsift_*.deb
	@if command -v $(MINGW64_CXX) >/dev/null && command -v $(MINGW32_CXX) >/dev/null; then \
	  $(MAKE) windows-zip; \
	 else echo "make package: no Windows zips without the MinGW-w64 cross compilers" \
	  "(Debian: g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix)" >&2; fi

# libFuzzer targets, built with clang; each runs FUZZ_SECONDS on a scratch
# copy of its committed seed corpus and fails on any finding.
fuzz:
	@command -v cmake >/dev/null || { echo "make fuzz needs CMake (Debian: cmake)" >&2; exit 1; }
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang (Debian: clang)" >&2; exit 1; }
	@cmake -S . -B $(FUZZ_BUILD) $(QUIET_CMAKE) -DCMAKE_CXX_COMPILER=clang++ -DTWINSIFT_FUZZ=ON \
	  -DTWINSIFT_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for target in record userfile verdicts; do \
	  mkdir -p $(FUZZ_BUILD)/corpus-$$target && \
	  cp fuzz/corpus/$$target/* $(FUZZ_BUILD)/corpus-$$target/ && \
	  $(FUZZ_BUILD)/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=20000 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus-$$target \
	    || exit 1; \
	done

# Stripped, statically linked twinsift.exe files for 64-bit and for 32-bit
# Windows, cross-compiled side by side, each as one translation unit: that
# halves the time the optimizer takes over the program.
WINDOWS_CMAKE := $(QUIET_CMAKE) -DCMAKE_BUILD_TYPE=Release -DTWINSIFT_TESTS=OFF -DCMAKE_UNITY_BUILD=ON

windows: check-tools
	@for compiler in $(MINGW64_CXX):x86-64 $(MINGW32_CXX):i686; do \
	  command -v $${compiler%%:*} >/dev/null || { echo "make windows needs the MinGW-w64 cross" \
	    "compiler $${compiler%%:*} (Debian: g++-mingw-w64-$${compiler##*:}-posix)" >&2; exit 1; }; done
	@pids=; for target in $(WIN64_BUILD):x86_64 $(WIN32_BUILD):i686; do \
	  ( dir=$${target%%:*}; \
	    cmake -S . -B $$dir $(WINDOWS_CMAKE) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	      -DTWINSIFT_WINDOWS_ARCH=$${target##*:} \
	      >/dev/null && cmake --build $$dir -j $(JOBS) --target twinsift ) & pids="$$pids $$!"; \
	done; failed=0; for pid in $$pids; do wait $$pid || failed=1; done; exit $$failed

# Each zip holds twinsift.exe, LICENSE.txt and README.txt, the texts with
# CR LF line ends as Windows editors expect; LICENSE.txt holds the licence
# of the nickname table too.
windows-zip: windows
	@for arch in win64:$(WIN64_BUILD) win32:$(WIN32_BUILD); do \
	  dir=$${arch#*:}/zip && rm -rf $$dir && mkdir -p $$dir && cp $${arch#*:}/twinsift.exe $$dir/ && \
	  { cat LICENSE; printf '\n\n%s\n%s\n%s\n\n' \
	      "twinsift carries a table of given names and their nicknames (the" \
	      "\"nicknames\" dataset, data/given-names/names.csv in the source)," \
	      "under the Apache License, Version 2.0:"; tr -d '\r' < data/given-names/LICENSE; } | \
	    sed 's/$$/\r/' > $$dir/LICENSE.txt && sed 's/$$/\r/' packaging/README.windows.txt > $$dir/README.txt && \
	  (cd $$dir && cmake -E tar cf ../$(ZIP_BASE)-$${arch%%:*}.zip --format=zip twinsift.exe LICENSE.txt README.txt) && \
	  ls $${arch#*:}/$(ZIP_BASE)-$${arch%%:*}.zip || exit 1; done

# The import check and the end-to-end suite against both twinsift.exe
# files, under 64-bit and 32-bit Wine.
windows-test:
	@test -x $(WINE64) || { echo "make windows-test needs Wine (Debian: wine64)" >&2; exit 1; }
	@test -x $(WINE32) || { echo "make windows-test needs 32-bit Wine (Debian:" \
	  "dpkg --add-architecture i386, then wine32)" >&2; exit 1; }
	@$(MAKE) windows build
	@tests/windows_imports.sh $(WIN64_BUILD)/twinsift.exe $(WIN32_BUILD)/twinsift.exe
	@tests/windows_e2e.sh $(WINE64) $(BUILD)/tests/e2e_tests $(WIN64_BUILD)/twinsift.exe
	@tests/windows_e2e.sh $(WINE32) $(BUILD)/tests/e2e_tests $(WIN32_BUILD)/twinsift.exe

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(WIN64_BUILD) $(WIN32_BUILD) build-sanitize
