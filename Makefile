# The two commands of the README are `make run` and `make test`.
# Jobs side by side: the cores, and no more than the memory free as each build starts holds at
# the megabytes one job of that build takes at its peak with room to spare (scripts/jobs.sh): the
# sanitizer build 1500, the others 1000. JOBS=N sets one number for every step.
JOBS ?=
jobs = $(or $(JOBS),$(shell bash scripts/jobs.sh $(1)))
ARGS ?=
# Seconds each fuzz target runs in `make test` (`make fuzz` runs longer).
FUZZ_SECONDS ?= 20
# Three builds share most of their work across runs when ccache is there (a CI cache keeps it).
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
export CMAKE_CXX_COMPILER_LAUNCHER ?= $(CCACHE)
export CMAKE_C_COMPILER_LAUNCHER ?= $(CCACHE)
endif

.PHONY: setup build run test bench sanitize-build clang-build format format-fix fuzz \
	determinism-hash determinism-hash-update server-deps server server-cluster server-test load-test \
	online-test

setup:
	@bash scripts/setup.sh

build: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(call jobs,1000)

run: build
	./build/quorvel $(ARGS)

sanitize-build: setup
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(call jobs,1500)

# clang beside GCC: the game, the tools, every test and the fuzz targets; no benchmarks.
clang-build: setup
	cmake --preset clang >/dev/null
	cmake --build --preset clang -j $(call jobs,1000)

# The cheap check first, so a formatting slip fails in seconds rather than after the builds.
# ctest runs the online end-to-end tests too (tests/online/): they need the server's packages.
# The long one in the game's window runs in the release build only (CMakePresets.json).
test: format build server-deps sanitize-build clang-build
	ctest --preset release -j $(call jobs,1000)
	ctest --preset sanitize -j $(call jobs,1500)
	ctest --preset clang -j $(call jobs,1000)
	JOBS=$(call jobs,1500) bash scripts/fuzz.sh $(FUZZ_SECONDS)
	$(MAKE) server-test
	$(MAKE) test-web

format:
	bash scripts/check_format.sh

format-fix:
	bash scripts/check_format.sh --fix

fuzz: clang-build
	JOBS=$(call jobs,1500) bash scripts/fuzz.sh 60

determinism-hash: build
	bash scripts/determinism_hash.sh

determinism-hash-update: build
	bash scripts/determinism_hash.sh --update

bench: build
	bash scripts/bench.sh

# The browser build (WebAssembly) in build-web/: its set-up installs Emscripten and Chromium, its
# libraries are built once from Debian's sources and kept in build-web/deps/.
.PHONY: web serve-web test-web
WEB_PORT ?= 8080
web:
	JOBS=$(call jobs,1000) bash scripts/web/build.sh build-web

serve-web: web
	node web/serve.mjs build-web/site $(WEB_PORT)

# The real build in headless Chromium, driven by touch events through the DevTools protocol; its
# online match runs on the game server (its referee is build/quorvel) against the desktop build.
test-web: web build server-deps
	bash scripts/web/test.sh build-web

# The game server of real online matches (server/, Node 20 and Colyseus). Its packages come from
# its lock file, installed when they are missing or older than it. The referee is build/quorvel.
SERVER_DEPS := server/node_modules/.package-lock.json
LOAD_SECONDS ?= 60
LOAD_MATCHES ?= 200
LOAD_PROCESSES ?= 4
# Seconds into the load test at which Redis is killed (0: never), and how long it stays down.
LOAD_REDIS_RESTART ?= 0
LOAD_REDIS_DOWN ?= 2

$(SERVER_DEPS): server/package.json server/package-lock.json
	cd server && npm ci --no-audit --no-fund
	touch $@

# Node and Redis from Debian when missing, then the server's own packages.
server-deps:
	@bash server/scripts/deps.sh
	@$(MAKE) --no-print-directory $(SERVER_DEPS)

# One process on loopback (settings in the environment: docs/online_protocol.md, section "server").
server: build server-deps
	cd server && node src/index.js

# Redis on loopback and four processes sharing it (ports 2567..2570).
server-cluster: build server-deps
	bash server/scripts/cluster.sh

# Real online matches end to end: the server on loopback, headless clients of this build.
online-test: build server-deps
	bash tests/online/online_match_test.sh build/quorvel build/tests/online_room_live

# The server's tests, then a short load test (20 matches over two processes for 17 s) in which
# Redis is killed 3 s in and comes back, empty, 11 s later.
server-test: build server-deps
	cd server && node --test --test-concurrency=1 test/*.test.js
	cd server && node load/load_test.js --seconds 17 --matches 20 --processes 2 --redis-restart-at 3 --redis-down 11

# The bounded load test: LOAD_MATCHES bot matches at once over LOAD_PROCESSES processes with Redis
# for LOAD_SECONDS; the figures are printed and kept in build/load_test.json.
load-test: build server-deps
	cd server && node load/load_test.js --seconds $(LOAD_SECONDS) --matches $(LOAD_MATCHES) \
		--processes $(LOAD_PROCESSES) --redis-restart-at $(LOAD_REDIS_RESTART) --redis-down $(LOAD_REDIS_DOWN) \
		--json ../build/load_test.json
