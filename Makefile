# The two commands a newcomer needs: `make run` and `make test`.
BUILD      ?= build
# The sanitizer build uses clang when it is installed: its UBSan also checks
# float-to-integer overflow, which gcc's does not.
ASAN_CXX   ?= $(shell command -v clang++ >/dev/null 2>&1 && echo clang++ || echo g++)
ASAN_BUILD ?= build-asan-$(if $(findstring clang,$(ASAN_CXX)),clang,gcc)
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps build run test test-asan bench format clean

all: build

deps:
	@scripts/ensure-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Starts the program in this terminal on the sample installation (demo mode,
# simulated cards). The installation is prepared under the build tree.
run: build
	$(BUILD)/vantrix --home $(BUILD)/home

test: build test-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_CXX_COMPILER=$(ASAN_CXX) -DCMAKE_BUILD_TYPE=Debug -DVANTRIX_SANITIZE=ON -DVANTRIX_TERMINAL=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target vantrix_tests
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1 $(ASAN_BUILD)/tests/vantrix_tests --gtest_brief=1

bench: deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS) -DVANTRIX_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	$(BUILD)/bench/vantrix_bench

format:
	find src tests tools bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-asan-*
