# The two commands of this project: `make run` and `make test`.
# Each installs the Debian packages it lacks, builds into build/ and runs.

BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = cmake g++ make pkg-config libgtest-dev libgmock-dev libtomlplusplus-dev \
           libfinal-dev libgpm-dev tmux strace git nlohmann-json3-dev libssl-dev \
           dpkg-dev fakeroot lintian bash-completion ansible-core qt6-base-dev libxcb1-dev xvfb libdtl-dev libgit2-dev \
           nettle-dev zlib1g-dev libjsoncpp-dev \
           pylint pycodestyle yamllint python3-voluptuous python3-packaging $(IMAGE_PACKAGES)
# Disk images as machines: libguestfs and its appliance (qemu, a kernel to
# boot it with, JFS's tools in it), what the image tests make images with
# (JFS as the legacy system makes it, case-insensitive, by the host's mkfs.jfs;
# guestfish puts files in and takes them out), and what they look at the
# desktop's window on an image with (xwininfo, a screenshot by xwd and netpbm).
IMAGE_PACKAGES = libguestfs-dev libguestfs0 libguestfs-jfs qemu-system-x86 qemu-utils linux-image-amd64 \
                 dosfstools mtools fdisk jfsutils guestfish x11-apps x11-utils netpbm

.PHONY: all deps build run test clean test-sanitize fuzz bench package

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in
# its own build folder; but the disk image groups (label image), whose
# appliance launches would add a minute for code that the unit tests of the
# image's description and 8.3 names already take through the sanitizers.
SANITIZE_BUILD ?= build-sanitize
# libFuzzer targets (clang 14) in their own build folder, FUZZ_SECONDS each.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_PACKAGES = clang-14 libclang-rt-14-dev
# Benchmarks (Google Benchmark, inih as the baseline reader, callgrind for the
# instruction counts, gnuplot for the
# plot, GNU time for the peak memory, netplan's generator as the history
# costs' peer), in the build folder of `make build`.
BENCH_PACKAGES = libbenchmark-dev libinih-dev gnuplot-nox time valgrind netplan.io

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO apt-get install -y $$missing || { $$SUDO apt-get update && $$SUDO apt-get install -y $$missing; }; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package build/kade_VERSION_ARCH.deb (CPack; see cmake/fleet.cmake).
package: build
	cmake --build $(BUILD) --target ansible_collection
	cmake --build $(BUILD) --target package

# Quiet: one line says what it does; the build's steps are shown only when
# the build fails (`make build` shows every one). A build folder that is
# configured already reconfigures itself when a CMake file changed.
run: deps
	@echo "make run: building kade in $(BUILD) (quietly), then a configuration run on a copy of machines/sample"
	@log=$$(mktemp); \
	{ [ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo; } > $$log 2>&1 && \
	cmake --build $(BUILD) -j $(JOBS) > $$log 2>&1 || { cat $$log; rm -f $$log; exit 1; }; \
	rm -f $$log
	@./scripts/run-demo.sh $(BUILD)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKADE_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/frontends/desktop/lsan-system-libraries.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -LE image

fuzz: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DKADE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	./fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The benchmarks' packages go in before the build is configured, which looks
# for them. `make bench BENCH_DOCS=1` also rewrites the measured part of
# docs/performance.md and its plot.
bench: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)"
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target kade kade_bench kade_runs kade_counts kade_trivial
	./bench/run-bench.sh $(BUILD) $(if $(BENCH_DOCS),--docs)

clean:
	rm -rf $(BUILD)
