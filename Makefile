# The two commands of the README: `make run` and `make test`. Both install what is missing first.

PACKAGES := g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libgmock-dev \
            tmux ncurses-term
JOBS ?= $(shell nproc)

.PHONY: run test deps build-release build-debug clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing:$$missing"; \
	    SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	    $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi

build-release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-debug: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

# Starts ORBITEER in this terminal, in demo/run/ so its files stay out of the source tree, on the
# demo universe: the first run builds demo/run/ORBITEER.DAT by the program's own extraction of
# demo/CAPTURE.TXT, and puts a copy of the capture beside it for trying (E)xtract.
DB ?= ORBITEER
run: build-release
	@mkdir -p demo/run
	@[ -f demo/run/CAPTURE.TXT ] || cp demo/CAPTURE.TXT demo/run/CAPTURE.TXT
	@[ -f demo/run/ORBITEER.DAT ] || build/release/orbiteer_make_demo demo/CAPTURE.TXT demo/run
	cd demo/run && ../../build/release/orbiteer $(DB)

test: build-debug
	ctest --preset debug -j $(JOBS)

clean:
	rm -rf build
