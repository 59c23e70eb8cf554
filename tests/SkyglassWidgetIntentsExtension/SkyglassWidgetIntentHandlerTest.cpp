/*
 * Drives SkyglassWidgetIntentHandler against a simulated device and geocoder. The fixture owns the
 * environment and a scripted geocoder; giveFix() supplies a device position, and resolve() makes
 * one call, drains the main loop and reports what arrived and when. The table test pins the order
 * of choice: following the device first, then a chosen place, then the device's position turned
 * into a place by a lookup. Tests about threads, distance or reachability use the platform
 * geocoder instead of the scripted one. Lookup answers arrive through the main queue, so a test
 * sees them only once it runs the main loop.
 */
#include "SkyglassWidgetIntentsExtension/SkyglassWidgetIntentHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/intents/IntentsHost.h"
#include "platform/location/GeocoderSimulator.h"
#include "platform/location/LocationSimulator.h"
#include "tests/support/TestEnvironment.h"

namespace {

using intents::SkyglassWidgetIntentHandler;
using pf::ResolutionKind;
using widget::SearchLocationIntent;

// Keeps an unset flag apart from an explicit false, because the table sets the intent's parameter
// only for the other two values.
enum class Follow { absent, no, yes };
enum class Answer { three, empty, error };

pf::Placemark place(const std::string& name, double latitude, double longitude) {
    return pf::Placemark{name, name, {}, {}, {}, {}, pf::Location(pf::LocationCoordinate2D{latitude, longitude}, 50)};
}

// A geocoder answering as scripted, on the main queue and never before returning; it counts the
// lookups and notes whether the call returned before the answer.
struct ScriptedLookups {
    Answer answer = Answer::three;
    int lookups = 0;

    // The returned function keeps a pointer to this object, so the object must outlive every
    // handler given it. As a fixture member it does, since handlers are locals of the test bodies.
    SkyglassWidgetIntentHandler::ReverseGeocode function() {
        return [this](const pf::Location&, pf::Geocoder::Completion completion) {
            ++lookups;
            // The answer is copied at the time of the call, so changing the script afterwards does
            // not alter an answer already queued, and the queued block needs nothing from this
            // object.
            const Answer scripted = answer;
            pf::DispatchQueue::main().async([scripted, completion = std::move(completion)] {
                switch (scripted) {
                    case Answer::three:
                        // Three distinct names make it visible which placemark the handler picks;
                        // the table expects "First".
                        return completion({place("First", 52.4, 13.0), place("Second", 52.5, 13.1), place("Third", 52.6, 13.2)},
                                          pf::Error());
                    case Answer::empty:
                        return completion({}, pf::Error());
                    case Answer::error:
                        return completion({}, pf::Error("kCLErrorDomain", 8));
                }
            });
        };
    }
};

class HandlerTest : public ::testing::Test {
protected:
    void giveFix() {
        auto device = pf::LocationSimulator::current();
        // Access is granted before the location is delivered, and the loop is then drained so that
        // nothing from this setup is still queued when the test makes its own call.
        device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
        ASSERT_FALSE(device->deliverLocations({pf::Location(pf::LocationCoordinate2D{52.39, 13.06}, 20)}));
        pf::RunLoop::main().runUntilIdle();
    }

    // The results of one resolveLocation call: those before it returned, and all of them once
    // the main loop ran dry.
    struct Resolution {
        int beforeReturn = 0;
        std::vector<pf::PlacemarkResolutionResult> results;
        bool onMainThread = true;
    };
    // The completion writes to a local through a reference, so the loop has to be drained before
    // returning: that collects the late answers and leaves no queued one to write to a dead
    // object. Results are gathered in a vector, not a single slot, so a second completion would
    // show.
    Resolution resolve(SkyglassWidgetIntentHandler& handler, const SearchLocationIntent& intent) {
        Resolution out;
        handler.resolveLocation(intent, [&out](pf::PlacemarkResolutionResult result) {
            // Once false it stays false, so a single completion off the main thread is enough to
            // fail the check.
            out.onMainThread = out.onMainThread && pf::RunLoop::isMainThread();
            out.results.push_back(std::move(result));
        });
        out.beforeReturn = static_cast<int>(out.results.size());
        pf::RunLoop::main().runUntilIdle();
        return out;
    }

    testsupport::TestEnvironment environment;
    ScriptedLookups geocoder;
};

struct Case {
    Follow follow;
    bool chosen;
    bool fix;
    Answer answer;
    ResolutionKind kind;
    const char* name;  // the resolved placemark's, or empty
    // Also decides the expected timing: 0 means the result must come before the call returns, 1
    // means after it.
    int lookups;
};

TEST_F(HandlerTest, ResolveLocationTable) {
    const Case cases[] = {
        // Following the device needs no place, whatever else is set.
        {Follow::yes, true, true, Answer::three, ResolutionKind::notRequired, "", 0},
        {Follow::yes, false, true, Answer::three, ResolutionKind::notRequired, "", 0},
        {Follow::yes, false, false, Answer::error, ResolutionKind::notRequired, "", 0},
        // A chosen place is taken without reading the device.
        {Follow::absent, true, true, Answer::three, ResolutionKind::success, "Chosen", 0},
        {Follow::no, true, false, Answer::error, ResolutionKind::success, "Chosen", 0},
        // The device's place: the first placemark, or a request for a value.
        {Follow::absent, false, true, Answer::three, ResolutionKind::success, "First", 1},
        {Follow::no, false, true, Answer::three, ResolutionKind::success, "First", 1},
        {Follow::absent, false, true, Answer::empty, ResolutionKind::needsValue, "", 1},
        {Follow::no, false, true, Answer::error, ResolutionKind::needsValue, "", 1},
        {Follow::absent, false, false, Answer::three, ResolutionKind::needsValue, "", 0},
        {Follow::no, false, false, Answer::empty, ResolutionKind::needsValue, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "follow " << int(c.follow) << " chosen " << c.chosen << " fix " << c.fix
                                        << " answer " << int(c.answer));
        // Each row starts from a new environment. Without it the fix given for an earlier row
        // could still be there for a row with fix false, which expects needsValue and no lookup.
        testsupport::TestEnvironment fresh;
        if (c.fix) giveFix();
        // The scripted geocoder belongs to the fixture and lives across the rows, so its count is
        // reset by hand.
        geocoder.lookups = 0;
        geocoder.answer = c.answer;
        SearchLocationIntent intent;
        if (c.follow != Follow::absent) intent.setFollowmylocation(c.follow == Follow::yes);
        if (c.chosen) intent.setLocation(place("Chosen", 48.1, 11.6));
        SkyglassWidgetIntentHandler handler(geocoder.function());

        const Resolution resolution = resolve(handler, intent);

        ASSERT_EQ(resolution.results.size(), 1u);
        EXPECT_EQ(resolution.results[0].kind(), c.kind);
        EXPECT_EQ(geocoder.lookups, c.lookups);
        // With geocoding the answer comes after the call returned; every other path before.
        EXPECT_EQ(resolution.beforeReturn, c.lookups ? 0 : 1);
        EXPECT_TRUE(resolution.onMainThread);
        const auto& placemarks = resolution.results[0].placemarks();
        if (*c.name) {
            ASSERT_EQ(placemarks.size(), 1u);
            EXPECT_EQ(placemarks[0].name, c.name);
        } else {
            EXPECT_TRUE(placemarks.empty());
        }
    }
}

TEST_F(HandlerTest, ChosenPlaceIsReturnedExactly) {
    // The device has a position too, at 52.39, 13.06, so a result taken from it would differ from
    // the chosen coordinates below.
    giveFix();
    SearchLocationIntent intent;
    pf::Placemark chosen = place("Chosen", 48.137, 11.575);
    // place() leaves these two fields empty; filling them shows whether the whole placemark comes
    // through or only its name and position.
    chosen.country = "Germany";
    chosen.isoCountryCode = "DE";
    intent.setLocation(chosen);
    SkyglassWidgetIntentHandler handler(geocoder.function());
    const Resolution resolution = resolve(handler, intent);
    ASSERT_EQ(resolution.results.size(), 1u);
    const pf::Placemark& got = resolution.results[0].placemarks().at(0);
    EXPECT_EQ(got.country, "Germany");
    EXPECT_EQ(got.isoCountryCode, "DE");
    EXPECT_DOUBLE_EQ(got.location.coordinate().latitude, 48.137);
    EXPECT_DOUBLE_EQ(got.location.coordinate().longitude, 11.575);
}

// The platform geocoder, asked from a worker as the intents host does: the one completion comes
// from the geocoder's thread, the main one.
TEST_F(HandlerTest, PlatformGeocoderAnswersOnTheMainThreadWhenCalledFromAWorker) {
    giveFix();
    ASSERT_FALSE(pf::GeocoderSimulator::current()->setPlaces({place("Potsdam", 52.3989, 13.0657)}));
    SkyglassWidgetIntentHandler handler;
    std::atomic<int> completions = 0;
    std::atomic<bool> returned = false;
    std::atomic<bool> beforeReturn = false;
    std::optional<pf::PlacemarkResolutionResult> result;
    std::thread::id answeredOn;
    // The main loop does not run until the worker has been joined, so an answer queued on the main
    // thread cannot overtake the setting of returned. A completion made inside the call would find
    // it still false and set beforeReturn.
    std::thread worker([&] {
        handler.resolveLocation(SearchLocationIntent(), [&](pf::PlacemarkResolutionResult r) {
            if (!returned) beforeReturn = true;
            answeredOn = std::this_thread::get_id();
            result = std::move(r);
            // Counted last, so that whoever sees a count above zero also finds the thread id and
            // the result written.
            ++completions;
        });
        returned = true;
    });
    worker.join();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return completions > 0; }));
    // Gives a second, unwanted completion the chance to arrive before the count is compared with
    // 1.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(beforeReturn);
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    ASSERT_TRUE(result);
    ASSERT_EQ(result->kind(), ResolutionKind::success);
    EXPECT_EQ(result->placemarks().at(0).name, "Potsdam");
}

// The host's workers make and drop the handler's location managers while the device keeps
// telling every manager of new fixes and of access coming and going on the main queue: no
// message may reach a manager that is being dropped, and every call completes once.
TEST_F(HandlerTest, ManagersMadeAndDroppedOnWorkersWhileTheDeviceBroadcasts) {
    giveFix();
    ASSERT_FALSE(pf::GeocoderSimulator::current()->setPlaces({place("Potsdam", 52.3989, 13.0657)}));
    auto device = pf::LocationSimulator::current();
    std::atomic<bool> stop = false;
    std::thread settings([&] {
        for (int i = 0; !stop; ++i) {
            // Even rounds grant access and odd ones deny it, starting with a grant. The longitude
            // cycles through seven values, 13.060 to 13.066, so successive fixes differ.
            device->setAuthorizationStatus(i % 2 ? pf::LocationAuthorizationStatus::Denied
                                                 : pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
            (void)device->deliverLocations({pf::Location(pf::LocationCoordinate2D{52.39, 13.06 + i % 7 * 0.001}, 20)});
            std::this_thread::yield();
        }
    });
    // An assertion below that ends the test early still stops the broadcasts and joins them.
    struct StopAndJoin {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~StopAndJoin() {
            stop = true;
            if (thread.joinable()) thread.join();
        }
    } const stopAndJoin{stop, settings};
    pf::IntentsHost host(5);
    for (int i = 0; i < 40; ++i) {
        pf::Error error;
        const auto result = host.call<pf::PlacemarkResolutionResult>(
            "resolveLocation", [](std::function<void(pf::PlacemarkResolutionResult)> completion) {
                // The handler is a temporary that is gone as soon as resolveLocation returns,
                // possibly before the lookup has answered. The completion must therefore arrive
                // without the caller keeping the handler alive.
                SkyglassWidgetIntentHandler().resolveLocation(SearchLocationIntent(), std::move(completion));
            }, &error);
        ASSERT_TRUE(result) << error.localizedDescription();
        const ResolutionKind kind = result->kind();
        // Either outcome is right, depending on whether access was granted or denied at the moment
        // of the call. What counts is that each call ends with a result.
        EXPECT_TRUE(kind == ResolutionKind::success || kind == ResolutionKind::needsValue);
    }
    stop = true;
    settings.join();
    EXPECT_FALSE(host.finish());
}

TEST_F(HandlerTest, PlatformGeocoderOutOfReachOrFarFromAnyPlaceAsksForAValue) {
    giveFix();
    auto service = pf::GeocoderSimulator::current();
    // The only known place is far from the fix at 52.39, 13.06, so the lookup has nothing near to
    // offer.
    ASSERT_FALSE(service->setPlaces({place("Lisbon", 38.72, -9.14)}));
    SkyglassWidgetIntentHandler handler;
    EXPECT_EQ(resolve(handler, SearchLocationIntent()).results.at(0).kind(), ResolutionKind::needsValue);
    // A nearby place is put back first, so that the needsValue below can come only from the
    // service being out of reach.
    ASSERT_FALSE(service->setPlaces({place("Potsdam", 52.3989, 13.0657)}));
    service->setReachable(false);
    const Resolution unreachable = resolve(handler, SearchLocationIntent());
    ASSERT_EQ(unreachable.results.size(), 1u);
    EXPECT_EQ(unreachable.results[0].kind(), ResolutionKind::needsValue);
}

TEST_F(HandlerTest, DeniedDeviceGivesNoFixAndNoLookup) {
    giveFix();
    // Access is withdrawn after a fix has arrived, so a handler that still used the earlier fix
    // would start a lookup and fail the count below.
    pf::LocationSimulator::current()->setAuthorizationStatus(pf::LocationAuthorizationStatus::Denied);
    pf::RunLoop::main().runUntilIdle();
    SkyglassWidgetIntentHandler handler(geocoder.function());
    const Resolution resolution = resolve(handler, SearchLocationIntent());
    ASSERT_EQ(resolution.results.size(), 1u);
    EXPECT_EQ(resolution.results[0].kind(), ResolutionKind::needsValue);
    EXPECT_EQ(geocoder.lookups, 0);
}

TEST_F(HandlerTest, FollowmylocationResolvesToItsValueAbsentAsFalse) {
    SkyglassWidgetIntentHandler handler(geocoder.function());
    for (std::optional<bool> follow : {std::optional<bool>(), std::optional(false), std::optional(true)}) {
        SearchLocationIntent intent;
        intent.setFollowmylocation(follow);
        std::vector<pf::BooleanResolutionResult> results;
        handler.resolveFollowmylocation(intent, [&](pf::BooleanResolutionResult r) { results.push_back(r); });
        // The main loop is not run in this test, so the result must have been delivered during the
        // call itself.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].kind(), ResolutionKind::success);
        EXPECT_EQ(results[0].value(), follow.value_or(false));
    }
}

TEST_F(HandlerTest, HandleAndConfirmAlwaysSucceedWithoutActivityOrPlace) {
    SkyglassWidgetIntentHandler handler(geocoder.function());
    SearchLocationIntent intent;
    intent.setLocation(place("Chosen", 48.1, 11.6));
    std::vector<widget::SearchLocationIntentResponse> responses;
    auto record = [&](widget::SearchLocationIntentResponse r) { responses.push_back(std::move(r)); };
    // The handled intent carries a place while the confirmed one is empty, and both answers go to
    // the same recorder, so the checks below hold for the two alike.
    EXPECT_TRUE(handler.handle(intent, record));
    EXPECT_TRUE(handler.confirm(SearchLocationIntent(), record));
    ASSERT_EQ(responses.size(), 2u);
    for (const auto& response : responses) {
        // Compares the raw number, so reordering or renumbering the response codes fails here even
        // if the names stay the same.
        EXPECT_EQ(static_cast<int>(response.code()), 4);
        EXPECT_EQ(response.userActivity(), nullptr);
        // The place set on the handled intent must not be copied into its response.
        EXPECT_TRUE(response.parameters().value("location").isNull());
    }
}

}  // namespace
