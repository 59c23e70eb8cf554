# The two set-up commands of the README: `make run` (the demo host) and `make test` (all tests).
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 5

.PHONY: setup configure build run test test-asan bench fuzz clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/tools/host --out out
	@$(BUILD)/tools/widget-host --out out --place Potsdam

# A test that fails is run once more before the run counts it failed: one text-layout test has
# crashed once in many runs under full load (a floating-point trap inside the font stack) and is
# not yet explained; a test that fails twice still fails the run.
test: build
	@cd $(BUILD) && ctest --output-on-failure --repeat until-pass:2 -j $(JOBS)

test-asan: setup
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRANO_SANITIZE=ON -DVELTRANO_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --repeat until-pass:2 -j $(JOBS)

bench: setup
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done

# Each fuzz target keeps its corpus in the fuzz build folder, so a later run goes on from what the
# earlier ones found; a crashing input is written there too, not into the source tree. The test
# fixtures of a parser seed its corpus (read only): random bytes seldom make a property list.
FUZZ_SEEDS ?= GzipFuzz=tests/fixtures/gzip PropertyListFuzz=tests/fixtures/plist XMLParserFuzz=tests/fixtures/xml \
  WeatherFeedFuzz=tests/fixtures/feeds SearchFeedFuzz=tests/fixtures/search AlertFeedFuzz=tests/fixtures/alerts \
  MapMenuFeedFuzz=tests/fixtures/maps ProductionFeedFuzz=tests/fixtures/maps PressureLevelFeedFuzz=tests/fixtures/maps \
  RSSFeedFuzz=tests/fixtures/maps PictureListFeedFuzz=tests/fixtures/maps OVGContainerFuzz=tests/fixtures/maps \
  LocationGridTileFuzz=tests/fixtures/grid ImageFuzz=tests/fixtures/images JSONFuzz=tests/fixtures/json \
  JSONReadersFuzz=tests/fixtures/json URLFuzz=tests/fixtures/urls HTTPHeaderFuzz=tests/fixtures/net/headers \
  CityLabelFuzz=tests/fixtures/cities CacheArchiveFuzz=tests/fixtures/archives \
  RemoteConfigDocumentFuzz=tests/fixtures/remote-config WidgetForecastAnswerFuzz=tests/fixtures/widget/forecasts \
  WidgetSunAnswerFuzz=tests/fixtures/widget/sun WidgetTokenCheckFuzz=tests/fixtures/widget/token \
  WidgetTimeZoneFuzz=tests/fixtures/widget/zones HTMLDocumentTitleFuzz=tests/fixtures/web \
  SettingsFileFuzz=tests/fixtures/shell/settings CloudFavoritesFuzz=tests/fixtures/shell/cloud \
  SymbolCodeFuzz=tests/fixtures/fuzz/symbol-codes ImageEffectsFuzz=tests/fixtures/fuzz/image-effects \
  WidgetIntentArchiveFuzz=tests/fixtures/widget/intents \
  PushPayloadFuzz=tests/fixtures/fuzz/push LinkFuzz=tests/fixtures/fuzz/links WatchMessageFuzz=tests/fixtures/fuzz/watch \
  BriefcardPushFuzz=tests/fixtures/briefcard TopologyFuzz=tests/fixtures/geo KeychainFileFuzz=tests/fixtures/fuzz/keychain \
  RemoteConfigStoreFuzz=tests/fixtures/fuzz/remote-config-store FeaturedContentFuzz=tests/fixtures/fuzz/featured-content \
  MapConfigurationFuzz=tests/fixtures/fuzz/map-configuration AssetCatalogueFuzz=tests/fixtures/fuzz/asset-catalogue \
  StationAnswerFuzz=tests/fixtures/station StationMeasureFuzz=tests/fixtures/station StationTokenFuzz=tests/fixtures/station
fuzz: setup
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRANO_FUZZ=ON -DVELTRANO_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@for f in $(FUZZ_BUILD)/tests/fuzz/fuzz_*; do \
	  [ -x "$$f" ] || continue; \
	  name=$$(basename $$f); corpus="$(FUZZ_BUILD)/corpus/$$name"; seeds=""; \
	  for pair in $(FUZZ_SEEDS); do [ "fuzz_$${pair%%=*}" = "$$name" ] && seeds="$${pair#*=}"; done; \
	  mkdir -p "$$corpus"; \
	  echo "fuzz: $$f"; \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -artifact_prefix="$(FUZZ_BUILD)/" "$$corpus" $$seeds \
	    >/dev/null 2>"$$f.log" || { tail -40 "$$f.log"; exit 1; }; \
	done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) build-bench out
