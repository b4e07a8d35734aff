# Quick start: `make run` plays the game, `make test` runs every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc)
WERROR ?= $(if $(CI),ON,OFF)

WEB_BUILD ?= build-web
WEB_PORT ?= 8765

.PHONY: setup build run test test-fast test-dev asan fuzz bench measure-software clean web serve-web test-web web-screenshots lighthouse-web package screenshots child-bot

setup:
	@bash scripts/setup.sh

$(BUILD)/build.ninja: CMakeLists.txt | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAIRS_WERROR=$(WERROR)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/castle-pairs $(ARGS)

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

asan: setup
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPAIRS_SANITIZE=ON -DPAIRS_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 ctest --output-on-failure -j $(JOBS) --timeout 900

# libFuzzer targets, built with clang; each runs FUZZ_SECONDS, all at once.
fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DPAIRS_FUZZ=ON -DPAIRS_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	bash tools/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

test: test-fast asan fuzz
	python3 tools/check_lang.py

# The game in the browser: a site folder in $(WEB_BUILD)/site.
web: setup $(BUILD)/build.ninja
	JOBS=$(JOBS) bash tools/web/build.sh $(BUILD) $(WEB_BUILD)

tests/web/node_modules/.package-lock.json: tests/web/package-lock.json
	cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error

# Serves the site to this machine only.
serve-web: web
	node tests/web/serve.mjs $(WEB_BUILD)/site $(WEB_PORT)

# Plays the browser build in headless Chromium by touch; screenshots and figures go to
# $(WEB_BUILD)/test-out.
test-web: web tests/web/node_modules/.package-lock.json
	node tests/web/play.mjs $(WEB_BUILD)/site $(WEB_BUILD)/test-out

# The start screen, the language screen, the story and a 12-card game in the browser on two
# phones both ways up and a tablet, in $(WEB_BUILD)/screenshots.
web-screenshots: web tests/web/node_modules/.package-lock.json
	node tests/web/shots.mjs $(WEB_BUILD)/site $(WEB_BUILD)/screenshots

# Lighthouse's mobile audit of the site, by hand (it fetches its own npm packages and takes a
# minute or two): scores and figures on the terminal, reports in $(WEB_BUILD)/lighthouse.
tools/lighthouse/node_modules/.package-lock.json: tools/lighthouse/package-lock.json
	cd tools/lighthouse && npm ci --no-audit --no-fund --loglevel=error

lighthouse-web: web tools/lighthouse/node_modules/.package-lock.json
	node tools/lighthouse/run.mjs $(WEB_BUILD)/site $(WEB_BUILD)/lighthouse

# The developers' build: not for release, with cheats; its scenario and unit tests once.
DEV_BUILD ?= build-dev
test-dev: setup
	cmake -S . -B $(DEV_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRELEASE=OFF -DWITH_CHEATS=ON -DPAIRS_WERROR=$(WERROR)
	cmake --build $(DEV_BUILD) -j $(JOBS) --target pairs_tests
	./$(DEV_BUILD)/pairs_tests --gtest_brief=1

# Store pictures from a build made for screenshots: the start screen, the difficulty screen and
# a game in every language at four sizes, in $(SHOTS_BUILD)/screenshots. That build's own
# unit tests run first (some cases only exist there).
SHOTS_BUILD ?= build-shots
screenshots: setup
	cmake -S . -B $(SHOTS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOR_SCREENSHOTS=ON -DPAIRS_WERROR=$(WERROR)
	cmake --build $(SHOTS_BUILD) -j $(JOBS) --target castle-pairs pairs_tests
	./$(SHOTS_BUILD)/pairs_tests --gtest_brief=1
	python3 tools/screenshots/take.py $(SHOTS_BUILD)/castle-pairs $(SHOTS_BUILD)/screenshots --jobs $(JOBS)

# A small child let loose on the whole game: 300 trials of ten minutes of game time each, on
# the headless backend in fixed steps (the ordinary suite runs a few short ones).
child-bot: build
	bash tools/child_bot.sh $(BUILD) $(JOBS)

# The Debian package, castle-pairs_VERSION_ARCH.deb in the build folder.
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	./$(BUILD)/pairs_bench

# The software renderer's timed runs in a real (Xvfb) window, by hand: the celebration frame,
# the idle CPU and the first frame against the bare SDL program at four sizes. Installs Xvfb.
measure-software: build
	@bash scripts/setup.sh --measure
	bash tools/measure_software.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(DEV_BUILD) $(SHOTS_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
