# Two commands do everything on a fresh Debian 12 machine:
#   make play   installs what is missing, builds a release build and starts the game
#   make test   installs what is missing, builds with ASan + UBSan and runs every test
#               (the browser build's test in headless chromium too)
#   make web    builds the game for the browser into build/web (serve it, open index.html)
JOBS ?= $(shell nproc)
RELEASE := build/release
SANITIZE := build/asan

WEB := build/web

.PHONY: play test deps release sanitize web bench format clean

deps:
	@scripts/install-deps.sh

release: deps
	@cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIGROLL_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)

play: release
	@scripts/play.sh $(RELEASE)/app/zigroll

sanitize: deps
	@cmake -S . -B $(SANITIZE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIGROLL_SANITIZE=ON -DZIGROLL_BUILD_BENCH=OFF \
	  -DZIGROLL_BROWSER_TEST=ON -DZIGROLL_WEB_SITE=$(CURDIR)/$(WEB) >/dev/null
	@cmake --build $(SANITIZE) -j $(JOBS)

web: deps
	@scripts/web-build.sh $(JOBS)

test: sanitize web
	@cd $(SANITIZE) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

# The browser bench sets this build beside the one of BEFORE (a commit; make bench BEFORE=main~3).
BEFORE ?= HEAD~1

bench: release web
	@for b in $(RELEASE)/bench/*_bench; do echo "== $$b"; $$b; done
	@echo "== window cost (Zigroll beside Neverball)"; python3 bench/window_cost/window_cost.py --build $(RELEASE)
	@echo "== browser on an emulated phone (this build beside $(BEFORE))"
	@scripts/web-build-at.sh $(BEFORE) build/web-before $(JOBS)
	@node bench/web/phone_bench.mjs --site $(WEB) --before build/web-before
	@echo "== the browser's save commit"; node bench/web/save_commit_bench.mjs --site $(WEB) --save-tool $(RELEASE)/bench/long_player_save

format:
	@find host runtime game content app tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	@rm -rf build
