# The two set-up commands: `make run` builds and plays the show, `make test` runs every test.
# `make docs` regenerates the README's pictures (docs/*.gif) with the capture tool.
# `make deb` builds the Debian package into $(DEB_BUILD)/, `make icons` draws dist/icons again.
# `make audit` prints Lighthouse's scores for the web page and its CPU against a floor page.
BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# Sanitized tests and fuzzing: each in its own build directory.
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD     ?= build-fuzz
FUZZ_SECONDS   ?= 60
FUZZ_SMOKE_SECONDS ?= 5
FUZZERS        = screen options show
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
# The web page (`make web`): a separate emscripten build; the page's folder is $(WEB_BUILD)/page.
WEB_BUILD ?= build-web
WEB_PAGE   = $(abspath $(WEB_BUILD))/page
# Debian's emscripten finds its JavaScript tools through NODE_PATH.
EMSDK_ENV  = NODE_PATH=/usr/share/nodejs
# The Debian package: built from a staged copy of the tree (scripts/make-deb.sh).
DEB_BUILD ?= build-deb

.PHONY: deps test-deps configure build run test golden test-sanitize fuzz-build fuzz fuzz-smoke web docs bench clean format \
        icons deb deb-test lint audit bare-root-test

# What each task installs is listed in scripts/install-deps.sh.
deps:
	@sh scripts/install-deps.sh run

test-deps:
	@sh scripts/install-deps.sh test

configure: test-deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DDRELVANOMIRA_TESTS=ON \
	  -DDRELVANOMIRA_WEB_PAGE=$(WEB_PAGE) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The show and the capture tool, with all else `cmake --install` installs (the manual pages,
# when scdoc is there): no tests are configured or built. The configure's output is hidden but
# for its notices, such as the one line saying that scdoc is missing.
run: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DDRELVANOMIRA_TESTS=OFF $(CMAKE_FLAGS) > /dev/null
	@cmake --build $(BUILD) --target installed-files -j $(JOBS)
	./$(BUILD)/app/drelvanomira

# The web page's test opens the page that `make web` builds.
test: build
	@$(MAKE) --no-print-directory web
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The golden replays (tests/golden/replays): runs each kept show again, says what changed and
# rewrites what is kept. Tests only compare; this is the one command that changes them.
golden: configure
	@cmake --build $(BUILD) --target golden_regenerate -j $(JOBS)
	./$(BUILD)/tests/golden/golden_regenerate tests/golden/replays

docs: configure
	@cmake --build $(BUILD) --target drelvanomira-capture -j $(JOBS)
	@sh scripts/make-docs.sh $(BUILD)/app/drelvanomira-capture docs

# The icons in dist/icons (committed), drawn again from the show's saucer.
icons: configure
	@cmake --build $(BUILD) --target icons -j $(JOBS)

# The Debian package (debhelper), checked with lintian; then the unpacked package is checked
# against the install's file list and its capture tool renders a frame.
deb:
	@sh scripts/install-deps.sh package
	@sh scripts/make-deb.sh $(DEB_BUILD) $(JOBS)

deb-test: deb
	@sh tests/install/deb_test.sh $(DEB_BUILD) tests/install/expected-files.txt

# The README's set-up on a clean Debian 12 (as root): a debootstrap root from this machine's Debian
# sources, a new user with sudo, a clean clone of HEAD, `make run`, `make test` and the one-user
# install in it (scripts/bare-root-test.sh). BARE_ROOT_JOBS build jobs inside the root.
BARE_ROOT ?= $(BUILD)/bare-root
BARE_ROOT_JOBS ?= 2
bare-root-test:
	@sh scripts/install-deps.sh bare-root
	@sh scripts/bare-root-test.sh $(BARE_ROOT) $(BARE_ROOT_JOBS)

# The benchmark table (bench/README.md): each case against its peer, measured in the same run.
# BENCH_FLAGS passes options on, e.g. BENCH_FLAGS=--before-capture=../main/build/app/drelvanomira-capture
# to measure another build's whole show beside ours.
# OpenCV, the primitives' peer, is installed only here; cmake runs again so that it is found.
bench:
	@sh scripts/install-deps.sh bench
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DDRELVANOMIRA_TESTS=OFF $(CMAKE_FLAGS) > /dev/null
	@cmake --build $(BUILD) --target drelvanomira-bench -j $(JOBS)
	./$(BUILD)/bench/drelvanomira-bench $(BENCH_FLAGS)

web:
	@sh scripts/install-deps.sh web
	@$(EMSDK_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DDRELVANOMIRA_DESKTOP=OFF -DDRELVANOMIRA_TESTS=OFF -DDRELVANOMIRA_HEADLESS=OFF > /dev/null
	@$(EMSDK_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page judged by the browser's own tools (tests/web/audit.mjs): Lighthouse's four scores with
# its mobile preset, then, in each act, the renderer's and GPU process's CPU in headless Chromium
# and the layouts and style recalculations a second, playing side by side with a floor page that
# puts the same rows on a canvas at the same times (and paused). A few minutes, so not part of
# `make test`; the page tests assert what must hold. AUDIT_COMPARE=DIR plays another build's page
# folder (an earlier one, say) beside them.
CHROMIUM ?= $(shell command -v chromium || command -v chromium-browser)
AUDIT_COMPARE ?=
audit: web
	@node tests/web/audit.mjs --page $(WEB_PAGE) --chromium $(CHROMIUM) \
	  $(if $(AUDIT_COMPARE),--compare $(abspath $(AUDIT_COMPARE)))

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer (any undefined behaviour
# fails). The desktop host is left out: SDL and the X libraries report leaks of their own.
test-sanitize: test-deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRELVANOMIRA_DESKTOP=OFF \
	  "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE_FLAGS)" > /dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets (clang). `make fuzz` runs each for FUZZ_SECONDS on a scratch copy of its
# seed corpus; a crash input is left in $(FUZZ_BUILD)/crashes/<name>/ (keep it under
# fuzz/regressions/<name>/). `make fuzz-smoke` is the short run CI does.
fuzz-build:
	@sh scripts/install-deps.sh fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DDRELVANOMIRA_FUZZ=ON -DDRELVANOMIRA_DESKTOP=OFF -DDRELVANOMIRA_TESTS=OFF > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZERS:%=%_fuzzer)

fuzz: fuzz-build
	@sh scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZERS)

fuzz-smoke: fuzz-build
	@sh scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS) $(FUZZERS)

# The tree's own checks: a clang++ build with warnings as errors, clang-format, clang-tidy.
LINT_BUILD ?= build-lint
lint:
	@sh scripts/install-deps.sh lint
	@sh scripts/lint.sh $(LINT_BUILD) $(JOBS)

format:
	@find screen host show app tests bench fuzz icon -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(WEB_BUILD) $(DEB_BUILD) $(LINT_BUILD)
