# Thin wrapper around CMake: build/ is the programs' build, build-asan/ the
# same code under AddressSanitizer and UndefinedBehaviorSanitizer for tests.
JOBS ?= $(shell nproc)

.PHONY: all prereqs build run test test-fast soak bench fuzz-vorel fuzz-keys fuzz-ansi fuzz-load fuzz-pcb fuzz-pipe fuzz-ctrla fuzz-xb fuzz-bin fuzz-tdf fuzz-check install clean

all: build

# What a target needs (groups of tools/prereqs, the one list) is checked, and
# installed where allowed, before CMake runs; a target's value holds for the
# targets it depends on.
NEEDS = build
test test-fast: NEEDS = build test
bench: NEEDS = build test bench
prereqs:
	@./tools/prereqs $(NEEDS)

build: prereqs
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	./build/vsketch $(FILE)

# Every test, then every test again under the sanitizers.
test: build
	cd build && ctest --output-on-failure -j $(JOBS)
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The tests once, without the sanitizer pass.
test-fast: build
	cd build && ctest --output-on-failure -j $(JOBS)

# The programs and their manual pages under $(DESTDIR)$(PREFIX).
PREFIX ?= /usr/local
install: build
	install -d $(DESTDIR)$(PREFIX)/bin $(DESTDIR)$(PREFIX)/share/man/man1
	install -m 755 build/vsketch build/vshow build/vconv $(DESTDIR)$(PREFIX)/bin
	install -m 644 man/vsketch.1 man/vshow.1 man/vconv.1 $(DESTDIR)$(PREFIX)/share/man/man1

# Random keys through the editor with its invariants checked after every
# key: 10 million unless SOAK_KEYS says otherwise, under the sanitizers.
SOAK_KEYS ?= 10000000
soak: prereqs
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS) --target soak
	./build-asan/soak $(SOAK_KEYS) $(SOAK_SEED)

bench: build
	./bench/run

# A fuzz target for FUZZ_SECONDS (clang's libFuzzer, under the sanitizers);
# what it finds new goes to build-fuzz/corpus/, the seeds are in fuzz/corpus/.
FUZZ_SECONDS ?= 60
fuzz-vorel fuzz-keys fuzz-ansi fuzz-load fuzz-pcb fuzz-pipe fuzz-ctrla fuzz-xb fuzz-bin fuzz-tdf fuzz-check: fuzz-%:
	@cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON >/dev/null
	@cmake --build build-fuzz --target fuzz_$* -j $(JOBS)
	@mkdir -p build-fuzz/corpus/$*
	@# Absolute paths: the scripted backend works in a scratch directory.
	$(CURDIR)/build-fuzz/fuzz_$* -max_total_time=$(FUZZ_SECONDS) $(if $(wildcard fuzz/$*.dict),-dict=$(CURDIR)/fuzz/$*.dict) $(CURDIR)/build-fuzz/corpus/$* $(CURDIR)/fuzz/corpus/$*

clean:
	rm -rf build build-asan build-fuzz
