# Front door: `make demo` runs twinsift on the shipped sample user file,
# `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all build test demo clean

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

clean:
	rm -rf $(BUILD)
