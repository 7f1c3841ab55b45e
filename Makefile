# Thin wrapper around CMake: build/ is the programs' build, build-asan/ the
# same code under AddressSanitizer and UndefinedBehaviorSanitizer for tests.
JOBS ?= $(shell nproc)

.PHONY: all build run test test-fast soak bench clean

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

# Random keys through the editor with its invariants checked after every
# key: 10 million unless SOAK_KEYS says otherwise, under the sanitizers.
SOAK_KEYS ?= 10000000
soak:
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS) --target soak
	./build-asan/soak $(SOAK_KEYS) $(SOAK_SEED)

bench: build
	./bench/run

clean:
	rm -rf build build-asan
