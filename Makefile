# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
XVFB = xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"
# Programs that need a display run under a virtual X server when there is none.
ON_DISPLAY = $(if $(DISPLAY),,$(XVFB))

.PHONY: deps build run test bench test-sanitize test-sanitize-all fuzz

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Makes the demo content that is not checked in (models, pictures, sounds) where it is missing
# from assets/, and the quick-save scene as a copy of the shipped scenes/Demo.json; existing
# files, the quick-save scene included, are never replaced.
run: build
	./$(BUILD_DIR)/make_demo_assets assets
	./$(BUILD_DIR)/lumenforge

# Rebuilds docs/screenshot.png: the editor with the demo loaded, on a private virtual X server.
.PHONY: screenshot
screenshot: build
	bash scripts/screenshot.sh $(BUILD_DIR) docs/screenshot.png

# Tests run side by side, one per core: the end-to-end ones each start their own X server, and
# the GL ones share the one here only as hidden windows.
CTEST = ctest --output-on-failure -j $(JOBS)

test: build
	$(ON_DISPLAY) $(CTEST) --test-dir $(BUILD_DIR)

# Runs every benchmark program (bench/*.cpp) and prints one table of their figures and ratios.
bench: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benches
	$(ON_DISPLAY) bash scripts/bench.sh $(BUILD_DIR)

# The engine's code that needs no GL (base/, scene/, sim/: the scene files, scripts and physics,
# everything that reads what a user or a script wrote) tested with AddressSanitizer and
# UndefinedBehaviorSanitizer, with the fuzz targets' corpus replays; `make test-sanitize-all`
# is the whole suite so built, less the long end-to-end runs (label long-program), for
# changes to the GL modules: it takes about twice as long, more than CI's time allows beside
# `make test`. Leak reports from the X and GL driver libraries are suppressed by
# tests/lsan.supp; ours are not.
SANITIZE_DIR ?= build-asan
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
SANITIZE_MODULES = base;scene;sim
SANITIZE_TARGETS = test_base test_scene test_sim scene_reader_corpus script_engine_corpus

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DLF_SANITIZE=ON "-DLF_TEST_MODULES=$(SANITIZE_MODULES)"
	@cmake --build $(SANITIZE_DIR) -j $(JOBS) --target $(SANITIZE_TARGETS)
	$(SANITIZE_ENV) $(CTEST) --test-dir $(SANITIZE_DIR)

SANITIZE_ALL_DIR ?= build-asan-all

test-sanitize-all: deps
	@cmake -S . -B $(SANITIZE_ALL_DIR) -DCMAKE_BUILD_TYPE=Debug -DLF_SANITIZE=ON
	@cmake --build $(SANITIZE_ALL_DIR) -j $(JOBS)
	$(SANITIZE_ENV) $(ON_DISPLAY) $(CTEST) --test-dir $(SANITIZE_ALL_DIR) -LE long-program

# Fuzzes FUZZ_TARGET with libFuzzer for FUZZ_SECONDS, starting from fuzz/corpus/FUZZ_TARGET:
# scene (the scene reader) or script (the script engine; scripts' printing is muted).
# New inputs go to the build folder's corpus, so the checked-in seeds stay as they are.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGET ?= scene
FUZZ_PROGRAM_scene = fuzz_scene_reader
FUZZ_PROGRAM_script = fuzz_script_engine
FUZZ_FLAGS_script = -close_fd_mask=1

fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLF_FUZZ=ON
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_PROGRAM_$(FUZZ_TARGET))
	@mkdir -p $(FUZZ_DIR)/corpus/$(FUZZ_TARGET)
	./$(FUZZ_DIR)/fuzz/$(FUZZ_PROGRAM_$(FUZZ_TARGET)) -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
		-print_final_stats=1 $(FUZZ_FLAGS_$(FUZZ_TARGET)) -dict=fuzz/$(FUZZ_TARGET).dict \
		$(FUZZ_DIR)/corpus/$(FUZZ_TARGET) fuzz/corpus/$(FUZZ_TARGET)
