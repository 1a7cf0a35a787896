# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
XVFB = xvfb-run -a -s "-screen 0 1920x1080x24"

.PHONY: deps build run test bench

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Fills in whatever demo content is missing from assets/; existing files, the quick-save
# scene included, are never replaced.
run: build
	./$(BUILD_DIR)/make_demo_assets assets
	./$(BUILD_DIR)/lumenforge

# Rebuilds docs/screenshot.png: the editor with the demo loaded, on a private virtual X server.
.PHONY: screenshot
screenshot: build
	bash scripts/screenshot.sh $(BUILD_DIR) docs/screenshot.png

# Runs under a virtual X server when there is no display.
test: build
	@if [ -z "$$DISPLAY" ]; then \
		$(XVFB) ctest --test-dir $(BUILD_DIR) --output-on-failure; \
	else \
		ctest --test-dir $(BUILD_DIR) --output-on-failure; \
	fi
