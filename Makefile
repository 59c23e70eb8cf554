# The two set-up commands of the README: `make run` (the demo host) and `make test` (all tests).
#
# `make test` is the one full build CI makes: every library, tool and test program under
# AddressSanitizer and UndefinedBehaviorSanitizer. With clang (which scripts/setup.sh installs) the
# libraries (not the test programs or tools) also carry the fuzzers' coverage hooks, so `make fuzz`
# only links the fuzz targets against the same objects. `make run` builds the demo's programs optimised and plain, and
# `make test-plain` is the fast plain build for a developer (gcc, no sanitizers, full debug info).
JOBS ?= $(shell nproc)
BUILD ?= build
RUN_BUILD ?= build-release
PLAIN_BUILD ?= build-plain
BENCH_BUILD ?= build-bench
FUZZ_SECONDS ?= 5

HAVE_CLANG := $(shell command -v clang++ >/dev/null 2>&1 && echo yes)
ifeq ($(HAVE_CLANG),yes)
TEST_COMPILERS := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
TEST_OPTIONS := -DVELTRANO_SANITIZE=ON -DVELTRANO_FUZZ=ON
else
TEST_COMPILERS :=
TEST_OPTIONS := -DVELTRANO_SANITIZE=ON
endif
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1

.PHONY: setup configure build run test test-plain test-stress test-tsan bench fuzz clean

setup:
	@bash scripts/setup.sh

configure: setup
	@if [ "$(HAVE_CLANG)" = yes ] && [ -f $(BUILD)/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' $(BUILD)/CMakeCache.txt; then \
	  echo "configure: $(BUILD) was made with another compiler; configuring it afresh"; rm -rf $(BUILD)/CMakeCache.txt $(BUILD)/CMakeFiles; fi
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug $(TEST_COMPILERS) $(TEST_OPTIONS) -DVELTRANO_BENCH=OFF >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: setup
	@cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANO_BENCH=OFF >/dev/null
	@cmake --build $(RUN_BUILD) -j $(JOBS) --target host widget-host
	@$(RUN_BUILD)/tools/host --out out
	@$(RUN_BUILD)/tools/widget-host --out out --place Potsdam

test: build
	@cd $(BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

test-plain: setup
	@cmake -S . -B $(PLAIN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRANO_BENCH=OFF >/dev/null
	@cmake --build $(PLAIN_BUILD) -j $(JOBS)
	@cd $(PLAIN_BUILD) && ctest --output-on-failure -j $(JOBS)

# Hunts the tests that pass only on a quiet machine or in the order they were written: rounds of
# `make test` and of every program whole and shuffled while stress-ng keeps the cores busy, then
# each program alone on one core, shuffled and repeated (scripts/test-stress.sh). Hours, not
# minutes; on a shared machine give it some of the cores (STRESS_CPUS=8-15). CI runs `make test`.
STRESS_ROUNDS ?= 10
STRESS_REPEAT ?= 20
STRESS_CPUS ?= 0-$(shell echo $$(( $(shell nproc) - 1 )))
test-stress: build
	@bash scripts/test-stress.sh $(BUILD) $(STRESS_ROUNDS) $(STRESS_CPUS) $(STRESS_REPEAT)

# Every test program, built with ThreadSanitizer (clang) in a folder of its own; a race reported
# fails the run. Most programs hand work to workers somewhere (downloads, parsing, store queues,
# off-screen drawing), and all of them run under it in minutes, so none is left out;
# TSAN_TESTS="<program> ..." builds and runs only those. GLib's slice allocator hands memory
# between threads unseen, so it gives way to malloc; tests/tsan.supp says what else is set aside
# and why.
TSAN_BUILD ?= build-tsan
TSAN_TESTS ?=
TSAN_ENV := G_SLICE=always-malloc TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp"
test-tsan: setup
	@CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRANO_TSAN=ON -DVELTRANO_BENCH=OFF >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) $(if $(TSAN_TESTS),--target $(TSAN_TESTS))
	@for t in $(if $(TSAN_TESTS),$(addprefix $(TSAN_BUILD)/tests/,$(TSAN_TESTS)),$(TSAN_BUILD)/tests/*_tests); do \
	  echo "tsan: $$(basename $$t)"; $(TSAN_ENV) $$t --gtest_brief=1 || exit 1; \
	done

bench: setup
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done

# Each fuzz target keeps its corpus in the build folder, so a later run goes on from what the
# earlier ones found; a crashing input is written there too, not into the source tree. The test
# fixtures of a parser seed its corpus (read only): random bytes seldom make a property list.
FUZZ_SEEDS ?= GzipFuzz=tests/fixtures/gzip PropertyListFuzz=tests/fixtures/plist XMLParserFuzz=tests/fixtures/xml \
  WeatherFeedFuzz=tests/fixtures/feeds SearchFeedFuzz=tests/fixtures/search AlertFeedFuzz=tests/fixtures/alerts \
  MapMenuFeedFuzz=tests/fixtures/maps ProductionFeedFuzz=tests/fixtures/maps PressureLevelFeedFuzz=tests/fixtures/maps \
  RSSFeedFuzz=tests/fixtures/maps PictureListFeedFuzz=tests/fixtures/maps PlayerFeedFuzz=tests/fixtures/maps OVGContainerFuzz=tests/fixtures/maps \
  FrameListWindowFuzz=tests/fixtures/maps WeatherCitiesFileFuzz=tests/fixtures/maps MapMenuChoiceFuzz=tests/fixtures/maps \
  MapMenuScreensFuzz=tests/fixtures/maps \
  LocationGridTileFuzz=tests/fixtures/grid ImageFuzz=tests/fixtures/images JSONFuzz=tests/fixtures/json \
  JSONReadersFuzz=tests/fixtures/json URLFuzz=tests/fixtures/urls HTTPHeaderFuzz=tests/fixtures/net/headers \
  CityLabelFuzz=tests/fixtures/cities CacheArchiveFuzz=tests/fixtures/archives \
  RemoteConfigDocumentFuzz=tests/fixtures/remote-config WidgetForecastAnswerFuzz=tests/fixtures/widget/forecasts \
  WidgetSunAnswerFuzz=tests/fixtures/widget/sun WidgetTokenCheckFuzz=tests/fixtures/widget/token \
  WidgetTimeZoneFuzz=tests/fixtures/widget/zones HTMLDocumentTitleFuzz=tests/fixtures/web \
  SettingsFileFuzz=tests/fixtures/shell/settings CloudFavoritesFuzz=tests/fixtures/shell/cloud \
  FavoritesListFuzz=tests/fixtures/shell/cloud PageListFuzz=tests/fixtures/shell/settings \
  AddCityTextFuzz=tests/fixtures/fuzz/add-city LocationInfoFeedFuzz=tests/fixtures/locationinfo \
  SymbolCodeFuzz=tests/fixtures/fuzz/symbol-codes ImageEffectsFuzz=tests/fixtures/fuzz/image-effects \
  WidgetIntentArchiveFuzz=tests/fixtures/widget/intents \
  PushPayloadFuzz=tests/fixtures/fuzz/push LinkFuzz=tests/fixtures/fuzz/links WatchMessageFuzz=tests/fixtures/fuzz/watch \
  BriefcardPushFuzz=tests/fixtures/briefcard TopologyFuzz=tests/fixtures/geo KeychainFileFuzz=tests/fixtures/fuzz/keychain \
  RemoteConfigStoreFuzz=tests/fixtures/fuzz/remote-config-store WindValuesFuzz=tests/fixtures/fuzz/wind WindSliderFuzz=tests/fixtures/fuzz/wind WindDayPartsFuzz=tests/fixtures/fuzz/wind ChartOrderFuzz=tests/fixtures/fuzz/chart-order FeaturedContentFuzz=tests/fixtures/fuzz/featured-content \
  MapConfigurationFuzz=tests/fixtures/fuzz/map-configuration AssetCatalogueFuzz=tests/fixtures/fuzz/asset-catalogue \
  MapAreaLayoutFuzz=tests/fixtures/maps SceneArchiveFuzz=tests/fixtures/fuzz/scene-archive ProjectorConfFuzz=Veltrano/resources \
  AlertConfigFuzz=tests/fixtures/fuzz/alert-config AlertTimelineFuzz=tests/fixtures/fuzz/alert-timeline \
  StationAnswerFuzz=tests/fixtures/station StationMeasureFuzz=tests/fixtures/station StationTokenFuzz=tests/fixtures/station \
  StationChartFuzz=tests/fixtures/station StationInputFuzz=tests/fixtures/station \
  WebcamAnswerFuzz=tests/fixtures/webcams FeaturedTabFuzz=tests/fixtures/maps PhotoItemDataFuzz=tests/fixtures/images \
  ChartSeriesFuzz=tests/fixtures/feeds GUIDStoreFuzz=tests/fixtures/fuzz/guid-store \
  PhotoLibraryIndexFuzz=tests/fixtures/fuzz/photo-library
fuzz: configure
	@[ "$(HAVE_CLANG)" = yes ] || { echo "fuzz: needs clang (scripts/setup.sh installs it)"; exit 1; }
	@cmake --build $(BUILD) -j $(JOBS) --target fuzzers
	@bash scripts/fuzz-run.sh $(BUILD) $(FUZZ_SECONDS) $(JOBS) $(FUZZ_SEEDS)

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(PLAIN_BUILD) $(BENCH_BUILD) out
