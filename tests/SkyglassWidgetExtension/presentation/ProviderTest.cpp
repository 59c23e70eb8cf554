/*
 * Drives a timeline provider end to end: a request goes through a live network client to a local
 * feed server, into the widget store, and back as timelines handed to the request's completion.
 * The fixture fixes the clock and time zone, scripts the geocoder and simulates the device
 * position, so names, dates and searched coordinates can be checked exactly. Completions arrive on
 * the main run loop, so a test asks for a timeline, pumps the loop and then reads what was
 * recorded. The last test looks at the bundle that registers the widgets and needs no server
 * answer.
 */
#include "SkyglassWidgetExtension/presentation/provider/Provider.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationSimulator.h"
#include "platform/location/ScriptedGeocoder.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedServer.h"

namespace {

using widget::DateHelpers;
using widget::Entry;
using widget::Provider;

// Real seconds to wait for the feed server before giving up: an answer takes three requests
// served by the sanitizer build, which on a loaded machine outlast the loop's default 10 s.
constexpr double kAnswerSeconds = 60;

// Pumps the main loop instead of sleeping, because the store delivers on that loop: without
// pumping, no answer could arrive. The result tells whether the condition was met, so a test that
// needs it wraps the call in ASSERT_TRUE.
bool waitUntil(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, kAnswerSeconds); }

class ProviderTest : public ::testing::Test {
protected:
    // The order matters: the settings take both base URLs from the running server before the live
    // client is made from them, and the store must exist before the provider wraps it in a view
    // store.
    void SetUp() override {
        pf::Environment::current().setDefaultTimeZoneName("Europe/Berlin");
        environment.clock().set(*DateHelpers::make(2026, 1, 15, 10, 20));
        settings.tokenBaseURL = server.baseURL();
        settings.pointForecastBaseURL = server.baseURL();
        settings.clientIdentifier = widget::Identifier::kClientRawValue;
        widget::WidgetState initial;
        // The store starts at the fallback place. The tests use other latitudes, such as 52.40 or
        // 52.45, so finding one of those in the state shows that the provider selected it.
        initial.selectedLocation = std::make_shared<const pf::Location>(
            pf::LocationCoordinate2D{widget::WidgetState::kFallbackLatitude, widget::WidgetState::kFallbackLongitude});
        store = widget::WidgetStore::create(initial, widget::widgetReducer(),
                                            {widget::NetworkClient::live(settings), pf::AnyScheduler::main()});
        provider = std::make_unique<Provider>(widget::WidgetViewStore(store), scriptedGeocoder());
    }

    // Captures the shared pointer, not the fixture, so the script lives as long as the provider's
    // function does. Both point to one object, so setAnswer() on geocodeScript still takes effect
    // after the provider was built.
    Provider::ReverseGeocode scriptedGeocoder() {
        auto geocoder = geocodeScript;
        return [geocoder](const pf::Location& location, pf::Geocoder::Completion completion) {
            geocoder->reverseGeocodeLocation(location, std::move(completion));
        };
    }

    // Authorization is granted before the fix is delivered, and draining the loop lets whatever
    // the delivery queued run before the test asks for a timeline. ASSERT_FALSE needs a void
    // function, and a failure leaves only this helper, not the calling test.
    void giveDeviceFix(double latitude, double longitude) {
        auto device = pf::LocationSimulator::current();
        device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
        ASSERT_FALSE(device->deliverLocations({pf::Location(pf::LocationCoordinate2D{latitude, longitude}, 20)}));
        pf::RunLoop::main().runUntilIdle();
    }

    // Runs the main loop until `count` completions arrived or the loop has nothing left to do.
    bool waitForAnswers(std::size_t count) {
        // Tests for at least `count`, since one request can be answered twice, first with stored
        // data and then with new data. The count starts again when a test clears timelines.
        return waitUntil([&] { return timelines.size() >= count; });
    }

    // Each completion appends to the same vector, so the order in timelines is the order of the
    // answers, whichever request they belong to.
    Provider::Completion record() {
        return [this](pf::Timeline<Entry> timeline) { timelines.push_back(std::move(timeline)); };
    }

    // The locality is fixed to Potsdam while the name varies, so a test can tell which of the two
    // fields ended up in an entry.
    static widget::SearchLocationIntent configured(const std::string& name, double latitude, double longitude) {
        widget::SearchLocationIntent intent;
        intent.setLocation(pf::Placemark{name, "Potsdam", {}, {}, {}, {}, pf::Location(pf::LocationCoordinate2D{latitude, longitude})});
        return intent;
    }

    // Members are destroyed in reverse order: the provider and the store go first, then the server
    // they talk to, and the environment last.
    testsupport::TestEnvironment environment;
    tools::FeedServer server;
    widget::WidgetSettings settings;
    // The name and the locality differ on purpose: an entry that reads "Köpenick" got it from the
    // locality.
    std::shared_ptr<pf::ScriptedGeocoder> geocodeScript = std::make_shared<pf::ScriptedGeocoder>(
        pf::ScriptedGeocoder::Answer::placemark, pf::Placemark{"Somewhere", "Köpenick", {}, {}, {}, {}, {}});
    std::shared_ptr<widget::WidgetStore> store;
    std::unique_ptr<Provider> provider;
    std::vector<pf::Timeline<Entry>> timelines;
    pf::TimelineProviderContext context;
};

TEST_F(ProviderTest, PlaceholderAndSnapshotUseTheSampleValues) {
    const Entry placeholder = provider->placeholder(context);
    EXPECT_EQ(placeholder.selectedCity, "Sydney");
    EXPECT_EQ(placeholder.placeName(), "Sydney");
    EXPECT_FALSE(placeholder.configuration.location());
    EXPECT_EQ(placeholder.nextHours,
              (std::vector<widget::Hourly>{widget::Hourly::placeholder(), widget::Hourly::placeholder1(),
                                           widget::Hourly::placeholder3()}));
    EXPECT_EQ(placeholder.daily, (std::vector<widget::Daily>{widget::Daily::placeholder(), widget::Daily::placeholder1(),
                                                            widget::Daily::placeholder2()}));
    EXPECT_EQ(placeholder.now, widget::Now::placeholder());

    // Starts empty and is checked right after the call, without pumping the loop, so a snapshot
    // delivered later would fail the test.
    std::optional<Entry> snapshot;
    provider->getSnapshot({}, context, [&](Entry e) { snapshot = e; });
    ASSERT_TRUE(snapshot);  // before returning
    // An intent without a placemark leaves the name empty; "Sydney" comes from the placeholder
    // only.
    EXPECT_EQ(snapshot->selectedCity, "");
    EXPECT_EQ(snapshot->placeName(), "");
    provider->getSnapshot(configured("Sanssouci", 52.40, 13.04), context, [&](Entry e) { snapshot = e; });
    EXPECT_EQ(snapshot->placeName(), "Sanssouci");
    // Neither sample path may touch the store or the geocoder, so both counts must still be zero.
    EXPECT_EQ(store->runningEffects(), 0u);
    EXPECT_EQ(geocodeScript->lookups(), 0);
}

TEST_F(ProviderTest, ConfiguredPlaceIsSearchedAndNamedWithoutADeviceLookup) {
    giveDeviceFix(48.14, 11.58);  // the device is elsewhere
    provider->getTimeline(configured("Sanssouci", 52.40, 13.04), context, record());
    EXPECT_TRUE(timelines.empty());  // returns at once
    ASSERT_TRUE(waitForAnswers(1));
    const Entry& entry = timelines.back().entries.back();
    EXPECT_EQ(entry.placeName(), "Sanssouci");
    EXPECT_EQ(entry.selectedCity, "Potsdam");
    // The entry is dated 60 seconds after the request. This can be compared exactly because the
    // test clock does not move while the loop waits in real time.
    EXPECT_EQ(entry.date, pf::Date::now().dateByAddingTimeInterval(60));
    EXPECT_EQ(timelines.back().policy, pf::TimelineReloadPolicy::atEnd());
    EXPECT_TRUE(entry.now);
    EXPECT_EQ(entry.nextHours.size(), 3u);
    EXPECT_EQ(entry.daily.size(), 3u);
    // 52.40 is the configured place; the device fix at 48.14 would show up here if it had been
    // preferred.
    EXPECT_DOUBLE_EQ(store->state().selectedLocation->coordinate().latitude, 52.40);
    EXPECT_EQ(geocodeScript->lookups(), 0);
}

TEST_F(ProviderTest, DevicePositionIsSearchedAndNamedByItsLocality) {
    giveDeviceFix(52.45, 13.58);
    provider->getTimeline({}, context, record());
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(geocodeScript->lookups(), 1);
    EXPECT_EQ(timelines.back().entries.back().placeName(), "Köpenick");
    EXPECT_DOUBLE_EQ(store->state().selectedLocation->coordinate().latitude, 52.45);
}

TEST_F(ProviderTest, WithoutAPlacemarkAFailedLookupLeavesTheRequestUnanswered) {
    using Kind = pf::ScriptedGeocoder::Answer;
    giveDeviceFix(52.45, 13.58);
    // The timelines are not cleared between rounds, so a late answer from an earlier kind would
    // fail a later round.
    for (Kind kind : {Kind::error, Kind::empty, Kind::noLocality}) {
        geocodeScript->setAnswer(kind);
        provider->getTimeline({}, context, record());
        // Runs until idle rather than calling waitUntil, which would use up its whole time limit
        // on an answer that must not come.
        pf::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(timelines.empty()) << static_cast<int>(kind);
        EXPECT_EQ(store->runningEffects(), 0u);  // nothing was sent to the store
    }
}

TEST_F(ProviderTest, ScriptedGeocoderAnswersOnceAfterItsRelease) {
    // Declared outside the inner block because the callback writes to it after the geocoder is
    // gone.
    std::vector<std::optional<std::string>> answers;
    {
        // The geocoder is destroyed at the end of this block, before the loop runs, so the pending
        // answer must not depend on the object being alive.
        pf::ScriptedGeocoder geocoder(pf::ScriptedGeocoder::Answer::placemark, pf::Placemark{{}, "Köpenick", {}, {}, {}, {}, {}});
        geocoder.reverseGeocodeLocation(pf::Location(pf::LocationCoordinate2D{52.45, 13.58}),
                                        [&](std::vector<pf::Placemark> marks, pf::Error) { answers.push_back(marks.front().locality); });
        EXPECT_TRUE(answers.empty());  // never before returning
    }
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"Köpenick"}));
}

// The fallback place in the store's initial state does not count as a device position: without a
// fix there is neither a lookup nor an answer.
TEST_F(ProviderTest, WithoutAPlacemarkOrADeviceFixNothingIsAsked) {
    provider->getTimeline({}, context, record());
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(timelines.empty());
    EXPECT_EQ(geocodeScript->lookups(), 0);
}

TEST_F(ProviderTest, StoredDataAnswersAtOnceAndNewDataAddsAnEntry) {
    const auto place = configured("Sanssouci", 52.40, 13.04);
    provider->getTimeline(place, context, record());
    ASSERT_TRUE(waitForAnswers(1));
    // Drops the first answer, so the counts below concern the second request only.
    timelines.clear();
    environment.clock().advance(3600);  // a new hour gives new values
    // Taken before the request, so the entry's date is measured from the moment of asking.
    const pf::Date asked = pf::Date::now();
    provider->getTimeline(place, context, record());
    waitUntil([&] { return !timelines.empty(); });
    ASSERT_EQ(timelines.size(), 1u);  // the stored data, reported during the callback
    EXPECT_EQ(timelines[0].entries.size(), 1u);
    EXPECT_EQ(timelines[0].entries[0].date, asked.dateByAddingTimeInterval(60));
    ASSERT_TRUE(waitForAnswers(2));
    // The second answer to the same request repeats the stored entry and appends the new one, so
    // the two `now` values must differ.
    ASSERT_EQ(timelines[1].entries.size(), 2u);
    EXPECT_EQ(timelines[1].entries[0].now, timelines[0].entries[0].now);
    EXPECT_NE(timelines[1].entries[1].now, timelines[1].entries[0].now);
}

TEST_F(ProviderTest, ARequestFollowedBeforeItsDataCameIsStillAnsweredOnce) {
    const auto place = configured("Sanssouci", 52.40, 13.04);
    std::array<int, 3> answers{};
    // Makes a completion that counts its own calls: the index is copied, the array is referenced
    // and outlives the waiting below.
    auto count = [&answers](std::size_t i) { return [&answers, i](pf::Timeline<Entry>) { ++answers[i]; }; };
    provider->getTimeline(place, context, count(0));
    provider->getTimeline(place, context, count(1));  // the store holds no data yet
    ASSERT_TRUE(waitUntil([&] { return answers[0] > 0 && answers[1] > 0; }));
    // Lets the remaining effects finish before counting, so that a second answer to either request
    // would be seen.
    waitUntil([&] { return store->runningEffects() == 0; });
    EXPECT_EQ(answers[0], 1);
    EXPECT_EQ(answers[1], 1);

    environment.clock().advance(3600);  // new values: only the latest request follows them
    provider->getTimeline(place, context, count(2));
    // Two calls are expected for this request, one with the stored data and one with the new data,
    // while the older two requests must stay at one.
    ASSERT_TRUE(waitUntil([&] { return answers[2] >= 2; }));
    waitUntil([&] { return store->runningEffects() == 0; });
    EXPECT_EQ(answers[0], 1);
    EXPECT_EQ(answers[1], 1);
}

}  // namespace

#include "SkyglassWidgetExtension/presentation/provider/SkyglassBundle.h"

namespace {

TEST_F(ProviderTest, BundleListsBothMediumWidgetsEachWithItsOwnStore) {
    const auto widgets = widget::SkyglassBundle{}.widgets(widget::NetworkClient::mock());
    ASSERT_EQ(widgets.size(), 2u);
    EXPECT_EQ(widgets[0].kind, "SkyglassWidget");
    EXPECT_EQ(widgets[1].kind, "SkyglassWidgetDaily");
    EXPECT_EQ(widgets[0].displayName, "Hourly Forecast");
    EXPECT_EQ(widgets[1].displayName, "Daily Forecast");
    EXPECT_EQ(widgets[0].supportedFamilies, std::vector<pf::WidgetFamily>{pf::WidgetFamily::systemMedium});
    // Compares the stores themselves: with one store for both, a selection for one widget could
    // replace the running search of the other.
    EXPECT_NE(widgets[0].provider->viewStore().store(), widgets[1].provider->viewStore().store());
}

}  // namespace
