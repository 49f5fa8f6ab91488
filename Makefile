# Quorvane: the two commands are `make run` and `make test`; everything else is a step of them.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_EXTRA ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test bench fuzz run format clean

all: build

deps:
	tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_EXTRA)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	tools/run-benchmarks.sh $(BUILD)

# Every fuzz target for FUZZ_SECONDS each, in its own clang tree.
FUZZ_SECONDS ?= 60
fuzz: deps
	tools/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

run: build
	tools/run.sh $(BUILD)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
