# The two commands of the README are `make run` and `make test`.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: setup build run test bench sanitize-build

setup:
	@bash scripts/setup.sh

build: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	./build/quorvel $(ARGS)

sanitize-build: setup
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)

test: build sanitize-build
	ctest --preset release -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

bench: build
	bash scripts/bench.sh
