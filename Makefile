# Thin wrapper around CMake: build/ is the programs' build, build-asan/ the
# same code under AddressSanitizer and UndefinedBehaviorSanitizer for tests.
JOBS ?= $(shell nproc)

.PHONY: all build run test test-fast bench clean fuzz-ansi install

all: build

build:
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

bench: build
	./bench/run

# Fuzzing (not part of `make test`): libFuzzer with the sanitizers for a
# bounded time, from the seeds in fuzz/corpus/; what it finds stays in
# build-fuzz/.
FUZZ_TIME ?= 60
FUZZ_CXX ?= clang++
FUZZ_FLAGS = -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc

fuzz-ansi:
	@mkdir -p build-fuzz/corpus-ansi
	$(FUZZ_CXX) $(FUZZ_FLAGS) fuzz/ansi_fuzz.cpp src/files/ansi.cpp -o build-fuzz/ansi_fuzz
	./build-fuzz/ansi_fuzz -max_total_time=$(FUZZ_TIME) -max_len=4096 build-fuzz/corpus-ansi fuzz/corpus/ansi

clean:
	rm -rf build build-asan build-fuzz
