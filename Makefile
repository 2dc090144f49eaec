# The two set-up commands of the README, `make run` and `make test`, and the developer's
# `make fuzz` and `make deb`. All install what is missing first.

# The maps draw with Cairo and FreeType and open their window with SDL2; their fonts are in
# assets/fonts/ (from fonts-dejavu-core). The model_state test reads the libraries with objdump
# (binutils). --export-sqlite writes its file with libsqlite3; the batch reports' JSON documents
# are written with nlohmann-json3-dev, and the tests validate them against their schema with
# python3-jsonschema.
PACKAGES := g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libgmock-dev \
            tmux ncurses-term libcairo2-dev libfreetype-dev libsdl2-dev binutils libsqlite3-dev \
            nlohmann-json3-dev python3-jsonschema
# The fuzz targets need clang with libFuzzer: Debian's clang 16 (clang 14 cannot compile the
# C++20 ranges of g++ 12's library).
FUZZ_PACKAGES := clang-16 libclang-rt-16-dev
# The Debian package reads its dependencies from the libraries the program links:
# dpkg-shlibdeps (dpkg-dev), with file to find the programs in the package.
DEB_PACKAGES := dpkg-dev file
JOBS ?= $(shell nproc)
# How long `make fuzz` runs each fuzz target, and `make test` after the tests.
FUZZ_SECONDS ?= 300
FUZZ_TEST_SECONDS ?= 5

.PHONY: run test fuzz deb deps fuzz-deps deb-deps build-release build-debug build-fuzz clean

# Installs those of the packages $(1) that are missing.
define install_missing
@missing=""; for p in $(1); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing:$$missing"; \
	    SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	    $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

fuzz-deps: deps
	$(call install_missing,$(FUZZ_PACKAGES))

deb-deps: deps
	$(call install_missing,$(DEB_PACKAGES))

build-release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-debug: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

# The fuzz targets of fuzz/, built with clang in a directory of their own.
build-fuzz: fuzz-deps
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DORBITEER_FUZZ=ON \
	    -DORBITEER_TESTS=OFF >/dev/null
	cmake --build build/fuzz --target fuzzers -j $(JOBS)

# Starts ORBITEER in this terminal, in demo/run/ so its files stay out of the source tree, on the
# demo universe: the first run builds demo/run/ORBITEER.DAT by the program's own extraction of
# demo/CAPTURE.TXT, and puts a copy of the capture beside it for trying (E)xtract. Exit code 1 is
# the program's answer when the user declines to create a database, not a failure of make.
DB ?= ORBITEER
run: build-release
	@mkdir -p demo/run
	@[ -f demo/run/CAPTURE.TXT ] || cp demo/CAPTURE.TXT demo/run/CAPTURE.TXT
	@[ -f demo/run/ORBITEER.DAT ] || build/release/orbiteer_make_demo demo/CAPTURE.TXT demo/run
	cd demo/run && ../../build/release/orbiteer $(DB) || [ $$? -eq 1 ]

# The tests, then a short run of every fuzz target on its seed corpus: any crash, leak, hang or
# sanitizer report fails.
test: build-debug build-fuzz
	ctest --preset debug -j $(JOBS)
	fuzz/run_fuzzers.sh build/fuzz $(FUZZ_TEST_SECONDS)

# Every fuzz target for FUZZ_SECONDS seconds, side by side, on copies of the seed corpora, after
# a replay of the inputs kept in fuzz/regressions/; prints the executions and what was found.
# Then the kill test with KILL_ROUNDS saves stopped by SIGKILL.
KILL_ROUNDS ?= 2000
fuzz: build-fuzz build-debug
	fuzz/run_fuzzers.sh --regressions build/fuzz $(FUZZ_SECONDS)
	build/debug/tests/kill/orbiteer_kill_test --rounds $(KILL_ROUNDS)

# The Debian package of the release build: build/release/package/orbiteer_VERSION_ARCH.deb with
# the program, its manual page and the README (cmake --install puts the same files in place).
deb: build-release deb-deps
	cd build/release && cpack

clean:
	rm -rf build
