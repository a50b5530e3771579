# Two entry points for newcomers: `make run` and `make test`.
# Both install what is missing (Debian packages), configure and build.

BUILD     ?= build
JOBS      ?= $(shell nproc)
SUDO      := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

DEB_PACKAGES := g++ cmake ninja-build pkg-config qt6-base-dev qt6-charts-dev libgl-dev \
                libgtest-dev libbenchmark-dev mdbtools-dev libglib2.0-dev \
                libsqlite3-dev libseccomp-dev locales fonts-dejavu-core fonts-liberation2 xvfb xauth \
                mdbtools
# make install, make package and the test of the installed package
DEB_PACKAGES += dpkg-dev desktop-file-utils appstream

.PHONY: deps node-deps configure build run test bench clean sanitize fuzz-deps fuzz fuzz-corpus install package \
        windows-deps windows-configure windows windows-test

# Node.js runs the second, independent reader of the files we write (tests
# only). A machine may carry another build of it that ships npm inside, so
# these two are looked for as commands rather than as packages.
deps:
	@missing=$$(for p in $(DEB_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	command -v node >/dev/null 2>&1 || missing="$$missing nodejs"; \
	command -v npm >/dev/null 2>&1 || missing="$$missing npm"; \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
	@# the number rules are also tested under a comma-decimal locale
	@if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$$'; then \
	  $(SUDO) sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen && \
	  $(SUDO) locale-gen >/dev/null; \
	fi
	@$(MAKE) --no-print-directory node-deps

# mdb-reader, the second reader of the files our writer makes (tests only), at
# the versions tests/jet/package-lock.json pins (with their hashes), installed
# once into $(BUILD)/node; the tests take it from there and download nothing.
node-deps:
	@if ! cmp -s tests/jet/package-lock.json $(BUILD)/node/.installed-lock; then \
	  echo "Installing mdb-reader into $(BUILD)/node"; \
	  mkdir -p $(BUILD)/node && \
	  cp tests/jet/package.json tests/jet/package-lock.json $(BUILD)/node/ && \
	  (cd $(BUILD)/node && npm ci --no-audit --no-fund --loglevel=error) && \
	  cp tests/jet/package-lock.json $(BUILD)/node/.installed-lock; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	mkdir -p $(BUILD)/run
	@if [ -f $(BUILD)/sample/Weapons.mdb ]; then cp -f $(BUILD)/sample/Weapons.mdb $(BUILD)/run/; fi
	cd $(BUILD)/run && ../src/app/zarn

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# make install [PREFIX=/usr/local] [DESTDIR=/staging]: the program, its
# tools, the sample database, menu entry, icons, metainfo and man pages.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# make package: $(BUILD)/zarn_<version>_amd64.deb (installs into /usr).
package: build
	cd $(BUILD) && cpack -G DEB

# Every benchmark program once, then the side-by-side table of their medians
# (also kept in $(BUILD)/bench/table.md).
BENCH_SUMMARY = $(abspath $(BUILD))/bench/summary.tsv
bench: build
	@rm -f $(BENCH_SUMMARY)
	@for b in $(BUILD)/bench/zarn_bench_*; do echo "== $$b"; \
	  ZARN_BENCH_SUMMARY=$(BENCH_SUMMARY) $$b --benchmark_repetitions=10 \
	    --benchmark_report_aggregates_only=true || exit 1; done
	@echo
	@bash bench/table.sh $(BENCH_SUMMARY) | tee $(BUILD)/bench/table.md

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)

# Every test once more under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, in a build folder of its own; not needed by
# `make test`. No leak needs suppressing. abort_on_error: a reader child
# that a damaged file crashes dies of a signal here too, as it does without
# the sanitizer.
ASAN_BUILD ?= build-asan
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:abort_on_error=1 \
                 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

sanitize: deps
	@$(MAKE) --no-print-directory node-deps BUILD=$(ASAN_BUILD)
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# Fuzzing (libFuzzer, clang from Debian), in a build folder of its own with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer. Not needed
# for `make test`, which replays the kept corpora. Each target runs
# FUZZ_SECONDS, starting from its kept corpus (tests/fuzz/corpus) and seeds;
# what it grows stays in $(FUZZ_BUILD)/corpus, findings land in
# $(FUZZ_BUILD)/findings. `make fuzz-corpus` folds the grown corpora into the
# kept ones, reduced to the inputs that reach code no other input reaches.
FUZZ_BUILD    ?= build-fuzz
FUZZ_SECONDS  ?= 60
FUZZ_TARGETS  ?= numbers lastweps csv access_expr saved_query row_stream reader
FUZZ_FLAGS    ?=
FUZZ_PACKAGES := clang libclang-rt-14-dev llvm cmake ninja-build pkg-config \
                 mdbtools-dev libglib2.0-dev libsqlite3-dev libseccomp-dev
FUZZ_SANITIZERS := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:disable_coredump=1 \
                   UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

fuzz-deps:
	@missing=$$(for p in $(FUZZ_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

$(FUZZ_BUILD)/build.ninja:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_FUZZ=ON

fuzz: fuzz-deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@mkdir -p $(FUZZ_BUILD)/findings
	@for t in $(FUZZ_TARGETS); do \
	  seeds=; [ -d tests/fuzz/seeds/$$t ] && seeds=tests/fuzz/seeds/$$t; \
	  extra=; [ $$t = reader ] && extra="-len_control=0 -max_len=512"; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t tests/fuzz/corpus/$$t; \
	  echo "== fuzzing $$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_SANITIZERS) $(FUZZ_BUILD)/tests/fuzz/zarn_fuzz_$$t $(FUZZ_BUILD)/corpus/$$t \
	    tests/fuzz/corpus/$$t $$seeds \
	    -max_total_time=$(FUZZ_SECONDS) -timeout=30 -print_final_stats=1 $$extra $(FUZZ_FLAGS) \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$t- || exit 1; \
	done

fuzz-corpus: fuzz-deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  merged=$(FUZZ_BUILD)/merged/$$t; rm -rf $$merged; mkdir -p $$merged tests/fuzz/corpus/$$t; \
	  extra=; [ $$t = reader ] && extra="-len_control=0 -max_len=512"; \
	  echo "== reducing the corpus of $$t"; \
	  $(FUZZ_SANITIZERS) $(FUZZ_BUILD)/tests/fuzz/zarn_fuzz_$$t -merge=1 $$merged \
	    tests/fuzz/corpus/$$t $(FUZZ_BUILD)/corpus/$$t -use_counters=0 -timeout=30 $$extra || exit 1; \
	  rm -f tests/fuzz/corpus/$$t/*; cp $$merged/* tests/fuzz/corpus/$$t/; \
	done

# The Windows build, cross-built with MinGW-w64 against the Qt, libmdb and
# SQLite for Windows in ../shared/toolchains (its README says what they are
# and how they were built; ../shared/tools/build-qt-mingw rebuilds Qt).
# `make windows` packs $(WIN_BUILD)/zarn-<version>-windows-x64.zip;
# `make windows-test` runs the suites that make sense there under Wine,
# headless. Neither is needed by `make test`.
WIN_BUILD      ?= build-windows
WIN_TOOLCHAINS ?= ../shared/toolchains
WIN_PACKAGES   := g++-mingw-w64-x86-64-posix wine64 zip cmake ninja-build qt6-base-dev \
                  qt6-base-dev-tools libgtest-dev xvfb xauth
WIN_CONFIGURED := $(WIN_BUILD)/build.ninja

windows-deps:
	@for f in mingw-w64.cmake qt-6.4.2-mingw-w64.tar.xz reader-libs-mingw-w64.tar.xz; do \
	  if [ ! -f $(WIN_TOOLCHAINS)/$$f ]; then \
	    echo "The Windows build needs, in $(WIN_TOOLCHAINS)/ (missing: $$f):"; \
	    echo "  mingw-w64.cmake                the CMake toolchain file for MinGW-w64 (posix)"; \
	    echo "  qt-6.4.2-mingw-w64.tar.xz      Qt 6.4.2 built for MinGW-w64, with Qt Charts"; \
	    echo "  reader-libs-mingw-w64.tar.xz   libmdb 1.0.0 (without GLib) and SQLite 3.40.1 for it"; \
	    echo "How each is built: the README.md of the shared toolchains folder"; \
	    echo "(../shared/toolchains/README.md); ../shared/tools/build-qt-mingw rebuilds Qt."; \
	    echo "Point WIN_TOOLCHAINS=... at another copy of that folder."; \
	    exit 1; \
	  fi; \
	done
	@missing=$$(for p in $(WIN_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

# The toolchain archives unpack into the build folder, once per version of them.
$(WIN_CONFIGURED): | windows-deps
	@mkdir -p $(WIN_BUILD)
	@for a in $(WIN_TOOLCHAINS)/*-mingw-w64.tar.xz; do \
	  stamp=$(WIN_BUILD)/.unpacked-$$(basename $$a); \
	  if [ ! -f $$stamp ] || [ $$a -nt $$stamp ]; then \
	    echo "Unpacking $$a"; tar -xf $$a -C $(WIN_BUILD) && touch $$stamp || exit 1; \
	  fi; \
	done
	cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath $(WIN_TOOLCHAINS))/mingw-w64.cmake \
	  -DCMAKE_PREFIX_PATH="$(abspath $(WIN_BUILD))/qt-6.4.2-mingw-w64;$(abspath $(WIN_BUILD))/reader-libs-mingw-w64" \
	  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake

windows-configure: windows-deps $(WIN_CONFIGURED)

windows: windows-configure
	cmake --build $(WIN_BUILD) -j $(JOBS) --target windows_zip
	@ls -l $(WIN_BUILD)/zarn-*-windows-x64.zip

# The Windows reader is compared with the Linux one, built here in $(BUILD).
windows-test: windows-configure configure
	cmake --build $(BUILD) -j $(JOBS) --target zarn-dbread
	cmake -DZARN_LINUX_READER=$(abspath $(BUILD))/src/app/zarn-dbread $(WIN_BUILD) >/dev/null
	cmake --build $(WIN_BUILD) -j $(JOBS) --target windows_tests
	@# One Wine server through the whole run, stopped at its end whatever the
	@# outcome: Wine's own ends a few seconds after its last program, and a
	@# test starting just then lost its connection to it. Wine's services
	@# start with an empty program, so that none holds a test's output open.
	cd $(WIN_BUILD) && export WINEPREFIX=$$PWD/wine-prefix && wineserver -w && wineserver -p && \
	  ./wine-run cmd /c exit >/dev/null 2>&1; \
	  ctest --output-on-failure -j $(JOBS); status=$$?; wineserver -k; exit $$status
