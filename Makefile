# The two commands of the README: `make run` and `make test`.
BUILD    ?= build
SANBUILD ?= $(BUILD)/san
FUZZBUILD ?= $(BUILD)/fuzz
CMAKE_FLAGS ?=
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages, only the missing ones are installed: PROGRAM_PACKAGES build
# what an installation ships (the program, the uninstaller, the help
# compiler); TEST_PACKAGES are what the tests and benchmarks need on top.
PROGRAM_PACKAGES = cmake ninja-build g++ binutils pkg-config libncurses-dev libpng-dev
TEST_PACKAGES    = clang libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev \
                   libclang-rt-14-dev tmux screen man-db groff-base xvfb xterm xdotool
PACKAGES = $(PROGRAM_PACKAGES) $(TEST_PACKAGES)
# The targets that make what an installation ships.
PROGRAM_TARGETS = zentrix kehrix helpfiles

# Where `make install` puts the installation (PREFIX/rired), the command
# `zentrix` and the manual page.
PREFIX ?= $(HOME)/.local/share
BINDIR ?= $(HOME)/.local/bin
MANDIR ?= $(HOME)/.local/share/man

.PHONY: deps deps-program configure configure-program build build-program run test bench clean \
        install-dir install uninstall

define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi
endef

deps-program:
	$(call install_missing,$(PROGRAM_PACKAGES))
deps:
	$(call install_missing,$(PACKAGES))

# A build made for the program alone configures without the tests; the
# first full build turns them on in the same tree.
configure-program: deps-program
	@[ -f $(BUILD)/build.ninja ] || \
	  cmake -S . -B $(BUILD) -G Ninja -DZENTRIX_TESTS=OFF -DZENTRIX_BENCH=OFF $(CMAKE_FLAGS)
configure: deps
	@if [ ! -f $(BUILD)/build.ninja ] || grep -qs '^ZENTRIX_\(TESTS\|BENCH\):BOOL=OFF' $(BUILD)/CMakeCache.txt; then \
	  cmake -S . -B $(BUILD) -G Ninja -DZENTRIX_TESTS=ON -DZENTRIX_BENCH=ON $(CMAKE_FLAGS); fi

build-program: configure-program
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAM_TARGETS)
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# A fresh installation directory, laid out once.
install-dir: build-program
	@tools/install-dir.sh $(BUILD) $(BUILD)/rired

# An installation as PREFIX/rired, made or brought up to date (one that is
# there keeps its settings and data), the command BINDIR/zentrix linked to
# it and the manual page in MANDIR/man1.
install: build-program
	@tools/install-dir.sh --update $(BUILD) "$(PREFIX)/rired" "$(BINDIR)" "$(MANDIR)"

# The installed uninstaller, in its folder (it asks); once the installation
# is gone, the command and the manual page go too.
uninstall:
	@tools/install-dir.sh --uninstall "$(PREFIX)/rired" "$(BINDIR)" "$(MANDIR)"

run: install-dir
	@cd $(BUILD)/rired && exec ./zen-trix.exe

test: build install-dir
	cmake -S . -B $(SANBUILD) -G Ninja -DZENTRIX_SANITIZE=ON -DZENTRIX_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANBUILD) -j $(JOBS) --target unit_tests zentrix e2e_tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SANBUILD) && ctest --output-on-failure -j $(JOBS) -L unit
	cd $(SANBUILD) && ctest --output-on-failure -R '^Installation\.StartsToTheMenuBarAndQuits$$'
	cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DZENTRIX_FUZZ=ON -DZENTRIX_SANITIZE=ON -DZENTRIX_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZBUILD) -j $(JOBS) --target saahilfe_fuzz hdob_fuzz kubax_fuzz dospath_fuzz optionen_fuzz gew_fuzz
	cd $(FUZZBUILD) && ctest --output-on-failure -j $(JOBS) -L fuzz

bench: build
	@echo "Note: a \"Library was built as DEBUG\" warning comes from the system's Google Benchmark package; this build is $$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' $(BUILD)/CMakeCache.txt)."
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && { echo "== $$b"; "$$b" || exit 1; }; done; true

clean:
	rm -rf $(BUILD)
