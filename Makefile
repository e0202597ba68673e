# Ambrin Tesk: `make run` opens the game, `make test` runs every test.
# Both install whatever is missing first (Debian packages and npm modules).

SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c
.DEFAULT_GOAL := build

BUILD := build
PORT ?= 8417
JOBS ?= 2
PREFIX ?= /usr/local
DESTDIR ?=

APT_PACKAGES := build-essential cmake pkg-config libwebkitgtk-6.0-dev libgtk-4-dev \
	libbrotli-dev libcpp-httplib-dev libgtest-dev librsvg2-bin \
	xvfb xauth x11-utils xdotool imagemagick strace dbus chromium python3 weston at-spi2-core python3-pyatspi \
	desktop-file-utils appstream dpkg-dev fakeroot lintian \
	g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 python3-pefile icoutils \
	$(shell grep -v '^\#' desktop/recommends)

PAGE_SOURCES := $(shell find page app copy model keeping places views controls -type f 2>/dev/null) \
	package.json package-lock.json vite.config.ts tsconfig.json
TEST_PAGE_SOURCES := $(PAGE_SOURCES) $(shell find tests/pages -type f 2>/dev/null) vite.test-pages.config.ts

.PHONY: deps build run serve test bench check clean install uninstall package screenshots windows

deps: $(BUILD)/.apt node_modules/.installed

$(BUILD)/.apt: Makefile desktop/recommends
	@mkdir -p $(BUILD)
	@missing=$$(for p in $(APT_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if ! command -v node >/dev/null; then missing="$$missing nodejs npm"; fi; \
	if [ -n "$$missing" ]; then \
	  echo "deps: installing$$missing"; \
	  apt-get update -qq; \
	  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi
	@touch $@

node_modules/.installed: package.json package-lock.json $(BUILD)/.apt
	@if [ "$$(npm --version | cut -d. -f1)" -lt 11 ]; then echo "deps: updating npm"; npm install -g npm@11 --no-fund --no-audit; fi
	npm ci --no-fund --no-audit
	@touch $@

$(BUILD)/page/index.html: node_modules/.installed $(PAGE_SOURCES)
	npx vite build --logLevel warn

# The window tests' kit: the page's store and records as one script for the probe.
$(BUILD)/window-kit/kit.js: node_modules/.installed $(PAGE_SOURCES) $(wildcard tests/window/*.ts) vite.window-kit.config.ts
	npx vite build --config vite.window-kit.config.ts --logLevel warn

$(BUILD)/test-pages/.built: node_modules/.installed $(TEST_PAGE_SOURCES)
	npx vite build --config vite.test-pages.config.ts --logLevel warn
	@touch $@

build: deps $(BUILD)/page/index.html $(BUILD)/window-kit/kit.js
	cmake -S shell -B $(BUILD)/shell -DCMAKE_BUILD_TYPE=Release -DAMBRIN_PAGE_DIR=$(CURDIR)/$(BUILD)/page \
	  -DAMBRIN_WINDOW_KIT=$(CURDIR)/$(BUILD)/window-kit/kit.js >/dev/null
	cmake --build $(BUILD)/shell -j$(JOBS)
	ln -sf shell/ambrin-tesk $(BUILD)/ambrin-tesk
	ln -sf shell/ambrin-serve $(BUILD)/ambrin-serve

# The Windows program, cross-built: build/windows/ambrin-tesk.exe and the
# WebView2 SDK's licence that ships beside it. The packer runs on this machine.
WINDOWS := $(BUILD)/windows
windows: deps $(BUILD)/page/index.html
	bash shell/windows/deps.sh $(WINDOWS)/deps
	cmake -S shell -B $(BUILD)/shell -DCMAKE_BUILD_TYPE=Release -DAMBRIN_PAGE_DIR=$(CURDIR)/$(BUILD)/page >/dev/null
	cmake --build $(BUILD)/shell --target ambrin-pack -j$(JOBS)
	cmake -S shell -B $(WINDOWS)/cmake --toolchain $(CURDIR)/shell/windows/toolchain.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DAMBRIN_PAGE_DIR=$(CURDIR)/$(BUILD)/page -DAMBRIN_PACK_PROGRAM=$(CURDIR)/$(BUILD)/shell/ambrin-pack \
	  -DAMBRIN_WINDOWS_DEPS=$(CURDIR)/$(WINDOWS)/deps >/dev/null
	cmake --build $(WINDOWS)/cmake -j$(JOBS)
	cp $(WINDOWS)/cmake/windows/ambrin-tesk.exe $(WINDOWS)/ambrin-tesk.exe
	cp $(WINDOWS)/deps/webview2/LICENSE.txt $(WINDOWS)/WebView2-LICENSE.txt

run: build
	$(BUILD)/ambrin-tesk

serve: build
	@echo "serve: the game's assets at http://127.0.0.1:$(PORT)/ (Ctrl-C stops)"
	$(BUILD)/ambrin-serve --port $(PORT)

check: deps
	npx tsc --noEmit -p .
	npx svelte-check --tsconfig ./tsconfig.json --threshold error --output machine

# Every suite runs even when an earlier one fails; the last line sums them all.
test: build $(BUILD)/test-pages/.built
	@mkdir -p $(BUILD)/reports && rm -f $(BUILD)/reports/*
	-ctest --test-dir $(BUILD)/shell --output-on-failure --output-junit $(CURDIR)/$(BUILD)/reports/native.xml -j1
	-npx vitest run --project node --reporter=default --reporter=json --outputFile.json=$(BUILD)/reports/node.json
	-TZ=America/Los_Angeles npx vitest run --project node model --reporter=dot --reporter=json --outputFile.json=$(BUILD)/reports/node-los-angeles.json
	-npx vitest run --project browser --reporter=default --reporter=json --outputFile.json=$(BUILD)/reports/browser.json
	-@if ! command -v dotnet >/dev/null; then bash shell/windows/tests/suite.sh --skip $(BUILD) "no dotnet (the .NET SDK) to fetch the WebView2 SDK"; \
	elif ! command -v wine >/dev/null; then bash shell/windows/tests/suite.sh --skip $(BUILD) "no wine to run the Windows program"; \
	else $(MAKE) --no-print-directory windows && bash shell/windows/tests/suite.sh $(BUILD); fi
	@node tools/test-summary.mjs $(BUILD)/reports native.xml node.json node-los-angeles.json browser.json windows.xml

# The program, its desktop entry, icons and metainfo under $(DESTDIR)$(PREFIX).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)/shell --prefix "$(PREFIX)" --strip
	@if [ -z "$(DESTDIR)" ]; then \
	  gtk-update-icon-cache -q -t -f "$(PREFIX)/share/icons/hicolor" 2>/dev/null || true; \
	  update-desktop-database -q "$(PREFIX)/share/applications" 2>/dev/null || true; \
	fi

# Removes exactly what `make install` writes: the same install, staged, names the files.
uninstall: build
	@stage=$$(mktemp -d); trap 'rm -rf "$$stage"' EXIT; \
	DESTDIR="$$stage" cmake --install $(BUILD)/shell --prefix "$(PREFIX)" >/dev/null; \
	(cd "$$stage" && find . -type f -o -type l) | while read -r file; do \
	  rm -fv "$(DESTDIR)/$${file#./}"; \
	done
	@if [ -z "$(DESTDIR)" ]; then \
	  gtk-update-icon-cache -q -t -f "$(PREFIX)/share/icons/hicolor" 2>/dev/null || true; \
	  update-desktop-database -q "$(PREFIX)/share/applications" 2>/dev/null || true; \
	fi

package: build
	tools/package.sh $(BUILD)

bench: build
	for b in bench/*.ts; do echo "== $$b"; npx tsx $$b; done
	for b in bench/*.sh; do [ -e $$b ] || continue; echo "== $$b"; bash $$b; done

# Pictures of the real window for the README and the metainfo (see tools/screenshots.sh).
screenshots: build
	bash tools/screenshots.sh $(BUILD)/shell docs/screenshots

clean:
	rm -rf $(BUILD)
