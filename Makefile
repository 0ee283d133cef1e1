# The two commands of the README: `make run` and `make test`.
BUILD    ?= build
SANBUILD ?= $(BUILD)/san
FUZZBUILD ?= $(BUILD)/fuzz
CMAKE_FLAGS ?=
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build and the tests need; only the missing ones are installed.
PACKAGES = cmake ninja-build g++ clang pkg-config libgtest-dev libgmock-dev \
           libbenchmark-dev libvterm-dev libncurses-dev libpng-dev libclang-rt-14-dev \
           tmux screen

.PHONY: deps configure build run test bench clean install-dir install

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# A fresh installation directory, laid out once.
install-dir: build
	@if [ -x tools/install-dir.sh ]; then tools/install-dir.sh $(BUILD) $(BUILD)/rired; fi

# An installation as PREFIX/rired, made or brought up to date; one that is
# there keeps its settings and data.
PREFIX ?= $(HOME)/.local/share
install: build
	tools/install-dir.sh --update $(BUILD) "$(PREFIX)/rired"

run: install-dir
	@if [ -x $(BUILD)/rired/zen-trix.exe ]; then cd $(BUILD)/rired && exec ./zen-trix.exe; \
	else echo "zentrix: the application shell is not built yet; there is nothing to start."; fi

test: install-dir
	cmake -S . -B $(SANBUILD) -G Ninja -DZENTRIX_SANITIZE=ON -DZENTRIX_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANBUILD) -j $(JOBS) --target unit_tests zentrix e2e_tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SANBUILD) && ctest --output-on-failure -j $(JOBS) -L unit
	cd $(SANBUILD) && ctest --output-on-failure -R '^Installation\.StartsToTheMenuBarAndQuits$$'
	cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DZENTRIX_FUZZ=ON -DZENTRIX_SANITIZE=ON -DZENTRIX_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZBUILD) -j $(JOBS) --target saahilfe_fuzz hdob_fuzz kubax_fuzz dospath_fuzz
	cd $(FUZZBUILD) && ctest --output-on-failure -j $(JOBS) -L fuzz

bench: build
	@echo "Note: a \"Library was built as DEBUG\" warning comes from the system's Google Benchmark package; this build is $$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' $(BUILD)/CMakeCache.txt)."
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && { echo "== $$b"; "$$b" || exit 1; }; done; true

clean:
	rm -rf $(BUILD)
