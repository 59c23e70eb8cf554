/*
 * Plays the widget's state machine step by step: a selection asks for a token and starts a search,
 * a new token repeats the search, and a failed search asks for another token until a limit is
 * reached. Most tests use a test store, where each sent or received action is listed with the
 * state change it must cause. A transfer waits in the scripted client until the test answers it,
 * and the answer waits in the manual scheduler until run(). The usual order is therefore answer,
 * run, receive; cancelled transfers stay queued and must be taken out first.
 */
#include "SkyglassWidgetExtension/presentation/state/WidgetReducer.h"

#include <gtest/gtest.h>

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "SkyglassWidgetExtension/presentation/state/VeltranoReducer.h"
#include "platform/foundation/Environment.h"
#include "platform/reactive/ManualScheduler.h"
#include "platform/reactive/Store.h"
#include "platform/reactive/TestStore.h"
#include "tests/SkyglassWidgetExtension/data/AnswerMaker.h"
#include "tests/SkyglassWidgetExtension/presentation/ScriptedClient.h"
#include "tests/support/TestEnvironment.h"

namespace {

using widget::APIError;
using widget::AuthAction;
using widget::DateHelpers;
using widget::ForecastBuilder;
using widget::VeltranoAction;
using widget::VeltranoState;
using widget::WidgetAction;
using widget::WidgetState;

constexpr double kHour = 3600;

using WidgetTestStore = pf::TestStore<WidgetState, WidgetAction, widget::WidgetEnvironment>;
using VeltranoTestStore = pf::TestStore<VeltranoState, VeltranoAction, widget::VeltranoEnvironment>;

// Wraps a forecast action in the root action, the form in which the root store receives it.
WidgetAction weather(VeltranoAction a) { return WidgetAction::weather(std::move(a)); }
WidgetAction authRequest() { return weather(VeltranoAction::auth(AuthAction::authRequest())); }
WidgetAction tokenAnswer(const std::string& t) {
    return weather(VeltranoAction::auth(AuthAction::authResponse(AuthAction::Response::success(t))));
}
// Carries the same error that ScriptedClient::failToken() sends, because receive() compares the
// expected action with the one that arrived.
WidgetAction tokenFailure() {
    return weather(VeltranoAction::auth(AuthAction::authResponse(AuthAction::Response::failure(APIError::unauthorized()))));
}
WidgetAction search(const widget::Location& l) { return weather(VeltranoAction::forecastRequest(l)); }
// Must keep the error of ScriptedClient::failSearch() for the same reason.
WidgetAction searchFailure() {
    return weather(VeltranoAction::forecastResponse(VeltranoAction::Response::failure(APIError::missingData())));
}

class WidgetReducerTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Environment::current().setDefaultTimeZoneName("Europe/Berlin");
        // At 15:20 the current hour starts at 15:00, which is where the sample answers begin.
        environment.clock().set(*DateHelpers::make(2026, 3, 14, 15, 20));
    }

    // Each call returns the same client queues and the same scheduler, so several stores can be
    // driven side by side.
    widget::WidgetEnvironment widgetEnvironment() { return {client.client(), pf::AnyScheduler(scheduler)}; }
    std::unique_ptr<WidgetTestStore> makeStore() {
        WidgetState initial;
        initial.selectedLocation = berlinObject;
        // The callback turns a mismatch found by the store into a test failure without stopping
        // the test.
        return std::make_unique<WidgetTestStore>(initial, widget::widgetReducer(), widgetEnvironment(),
                                                 [](const std::string& m) { ADD_FAILURE() << m; });
    }

    // Hours from now's hour start for a day and a half, days from today for four days.
    widgettest::AnswerMaker goodAnswer(int dayCount = 4) {
        widgettest::AnswerMaker answer(pf::TimeZone::defaultTimeZone());
        const pf::Date hourStart = widget::currentHourStart();
        for (int i = 0; i < 36; ++i) {
            const pf::Date t = hourStart.dateByAddingTimeInterval(i * kHour);
            // The hour's index serves as its temperature: 15:00 has 0 and 18:00 has 3, so values
            // taken from the wrong hour would differ. The third argument is the length in hours
            // and goes with the period, 0 for PT0S and 1 for PT1H.
            answer.add("PT0S", t, 0, "\"airTemperatureInCelsius\":" + std::to_string(i) + ",\"weatherCode\":2");
            answer.add("PT1H", t, 1, "\"precipitationProbabilityInPercent\":10");
        }
        for (int d = 0; d < dayCount; ++d) {
            // Each day takes three records: sunshine for 24 hours from midnight, the maximum for
            // 12 hours from 6:00 and the minimum for 12 hours from 18:00, which ends the next
            // morning.
            answer.add("PT24H", *DateHelpers::make(2026, 3, 14 + d, 0), 24, "\"sunshineDurationInMinutes\":100");
            answer.add("PT12H", *DateHelpers::make(2026, 3, 14 + d, 6), 12, "\"maxAirTemperatureInCelsius\":12,\"weatherCode\":1");
            answer.add("PT12H", *DateHelpers::make(2026, 3, 14 + d, 18), 12, "\"minAirTemperatureInCelsius\":2");
        }
        return answer;
    }
    // Only 14 March has sunrise and sunset; the later days of the sample have no sun record.
    std::vector<widget::SunPositionResponse> sunRecords() {
        return {widgettest::sun(*DateHelpers::make(2026, 3, 14, 6, 30), *DateHelpers::make(2026, 3, 14, 18, 10))};
    }
    WidgetAction goodResponse(const widgettest::AnswerMaker& answer) {
        // Makes its own builder from the same input, so a match with the received action can't
        // rest on both sharing one pointer.
        auto builder = std::make_shared<const ForecastBuilder>(answer.response(), sunRecords());
        return weather(VeltranoAction::forecastResponse(VeltranoAction::Response::success(builder)));
    }
    // The state a good answer leaves, made of the same builder calls.
    void applyGood(WidgetState& s, const widgettest::AnswerMaker& answer) {
        const ForecastBuilder builder(answer.response(), sunRecords());
        const pf::Date hourStart = widget::currentHourStart();
        auto now = builder.nowCast(hourStart);
        // A missing current hour becomes an empty optional here, while widgetData below gets a
        // placeholder for it.
        s.weather.now = now.value() ? std::optional(*now.value()) : std::nullopt;
        s.weather.next24Hours = builder.twentyFourHours();
        auto days = builder.dailyCast(3);
        s.weather.daily = days.value() ? *days.value() : std::vector<widget::Daily>{};
        // A good answer ends the running search and clears the failure count, so later failures
        // are counted from zero.
        s.weather.forecastRequestInFlight.reset();
        s.weather.failedSearches = 0;
        std::vector<widget::Daily> shown = s.weather.daily;
        // weather.daily keeps the builder's whole list and only the widget's copy is limited to
        // three days. The size check is needed because begin() + 3 would pass the end of a shorter
        // list.
        if (shown.size() > 3) shown.erase(shown.begin() + 3, shown.end());
        s.widgetData = widget::WidgetData{widget::nowOrPlaceholder(builder, hourStart),
                                          widget::next3hours(builder.twentyFourHours()), shown};
    }
    // The state changes a search must cause: its place and period are stored and it is marked as
    // running. A repeated search expects them again even when the values are the same.
    void startSearch(WidgetState& s, const widget::Location& place) {
        s.weather.location = place;
        s.weather.dateRange = widget::forecastPeriod();
        s.weather.forecastRequestInFlight = place;
    }
    // Attempts grow with each request, including one that replaces a running request; a token
    // answer sets them back to 0.
    void startToken(WidgetState& s) {
        s.weather.auth.attempts += 1;
        s.weather.auth.authRequestInFlight = widget::Identifier::client();
    }
    // select → token request and search, both received.
    void selectBerlin(WidgetTestStore& store, std::shared_ptr<const pf::Location> where = nullptr) {
        // Uses the fixture's own object by default. The identity matters, since selections are
        // compared by object.
        if (!where) where = berlinObject;
        store.send(WidgetAction::select(where), [&](WidgetState& s) {
            s.selectedLocation = where;
            s.weather.failedSearches = 0;
        });
        // The token request comes before the search, but its answer isn't awaited, so this search
        // still carries the token the state held at the selection.
        store.receive(authRequest(), [&](WidgetState& s) { startToken(s); });
        // widget::Location takes the longitude first, whereas the platform coordinate is written
        // latitude first; swapping them would search a different place.
        const widget::Location place(where->coordinate().longitude, where->coordinate().latitude, where->horizontalAccuracy());
        store.receive(search(place), [&](WidgetState& s) { startSearch(s, place); });
    }

    testsupport::TestEnvironment environment;
    // Holds answers back until run(), which lets a test show that nothing was delivered by
    // checking pendingActions() afterwards.
    std::shared_ptr<pf::ManualScheduler> scheduler = std::make_shared<pf::ManualScheduler>();
    widgettest::ScriptedClient client;
    // The same place in two types: the platform object is what gets selected, and the value below
    // is what the resulting search carries.
    std::shared_ptr<const pf::Location> berlinObject =
        std::make_shared<const pf::Location>(pf::LocationCoordinate2D{52.52, 13.40}, 65.0);
    widget::Location berlin{13.40, 52.52, 65.0};
};

// A fresh state holds a marker instead of a token, and a session is valid once another token
// replaces it.
TEST_F(WidgetReducerTest, InitialStatesHoldTheSentinel) {
    EXPECT_EQ(widget::AuthState{}.token, "<INVALID-TOKEN>");
    EXPECT_FALSE(VeltranoState{}.isValidSession());
    VeltranoState valid;
    valid.auth.token = "abc";
    EXPECT_TRUE(valid.isValidSession());
}

TEST_F(WidgetReducerTest, FirstSearchCarriesTheSentinelAndTheCalendarPeriod) {
    auto store = makeStore();
    selectBerlin(*store);
    ASSERT_EQ(client.calls().searches.size(), 1u);
    // No token has been answered yet, so the search goes out with the initial marker instead of
    // waiting.
    EXPECT_EQ(client.calls().searches.front().token, "<INVALID-TOKEN>");
    // With 14 March as today, the period runs from the start of the day before to 30 March, which
    // is 17 calendar days.
    EXPECT_EQ(client.calls().searches.front().range,
              (widget::ClosedDateRange{*DateHelpers::make(2026, 3, 13), *DateHelpers::make(2026, 3, 30)}));
    EXPECT_EQ(client.calls().suns.front().token, "<INVALID-TOKEN>");
    // Checked separately because the equality of places ignores the accuracy, so a lost value
    // would not fail the receive above.
    EXPECT_EQ(store->state().weather.location->horizontalAccuracy(), 65.0);
    client.failSearch();
    scheduler->run();
    store->receive(searchFailure(), [](WidgetState& s) {
        s.weather.forecastRequestInFlight.reset();
        s.weather.failedSearches = 1;
    });
    // Counted with the root's request; it cancels the first token request.
    store->receive(authRequest(), [&](WidgetState& s) { startToken(s); });
    client.failToken();  // the cancelled request: its answer is dropped
    // The request started after the failed search. Its failure is delivered and leads to the third
    // request.
    client.failToken();
    scheduler->run();
    store->receive(tokenFailure(), [](WidgetState& s) { s.weather.auth.authRequestInFlight.reset(); });
    store->receive(authRequest(), [&](WidgetState& s) { startToken(s); });
    client.failToken();
    scheduler->run();
    store->receive(tokenFailure(), [](WidgetState& s) { s.weather.auth.authRequestInFlight.reset(); });
    // One request came with the selection, one after the failed search and one after the failed
    // token. With three attempts counted, the last failure starts no other.
    EXPECT_EQ(store->state().weather.auth.attempts, 3);
    EXPECT_EQ(client.calls().tokenRequests, 3);
}

TEST_F(WidgetReducerTest, PeriodIsCountedInCalendarDaysAcrossDaylightSaving) {
    // One minute before midnight, on the day before Berlin's clocks go forward on 29 March.
    environment.clock().set(*DateHelpers::make(2026, 3, 28, 23, 59));
    auto period = widget::forecastPeriod();
    ASSERT_TRUE(period);
    EXPECT_EQ(period->lower, *DateHelpers::make(2026, 3, 27));
    EXPECT_EQ(period->upper, *DateHelpers::make(2026, 4, 13));
    // The 17 days contain one of 23 hours, so they last 407 hours and not 408. Adding 408 hours to
    // 27 March 0:00 would give 13 April 1:00.
    EXPECT_NE(period->upper.timeIntervalSinceDate(period->lower), 17 * 24 * kHour);
}

TEST_F(WidgetReducerTest, TokenAnswerFirstRepeatsTheSearchWithTheNewToken) {
    auto store = makeStore();
    selectBerlin(*store);
    client.answerToken("fresh");
    scheduler->run();
    store->receive(tokenAnswer("fresh"), [](WidgetState& s) {
        // A good token sets the attempts back to 0 and marks no request as running.
        s.weather.auth = {"fresh", 0, std::nullopt};
    });
    // The token answer alone repeats the search for the stored place; no new selection is needed.
    store->receive(search(berlin), [&](WidgetState& s) { startSearch(s, berlin); });
    // Both searches are still in the queue, because cancelling an effect does not take its
    // transfer out.
    ASSERT_EQ(client.calls().searches.size(), 2u);
    EXPECT_EQ(client.calls().searches.back().token, "fresh");
    client.failSearch();  // the first search, cancelled: its answer never arrives
    scheduler->run();
    // Nothing may be pending after run(): a delivered failure would clear the search that is now
    // running and ask for yet another token.
    EXPECT_EQ(store->pendingActions(), 0u);
    auto answer = goodAnswer();
    // The replaced search was taken out above, so the oldest one left is the search that carries
    // the new token.
    client.answerSearch(answer.response(), sunRecords());
    scheduler->run();
    store->receive(goodResponse(answer), [&](WidgetState& s) { applyGood(s, answer); });
    ASSERT_TRUE(store->state().widgetData);
    EXPECT_EQ(store->state().widgetData->nextHours.size(), 3u);
    // The sample has four days, so this shows the limit of three at work.
    EXPECT_EQ(store->state().widgetData->daily.size(), 3u);
    EXPECT_TRUE(store->state().weather.now);
}

TEST_F(WidgetReducerTest, SearchFailureFirstAsksForATokenThatCancelsTheRunningOne) {
    auto store = makeStore();
    selectBerlin(*store);
    client.failSearch();
    scheduler->run();
    store->receive(searchFailure(), [](WidgetState& s) {
        s.weather.forecastRequestInFlight.reset();
        s.weather.failedSearches = 1;
    });
    // The count rises to 2 although the first request was never answered, as the failed search
    // asks at once instead of waiting for it.
    store->receive(authRequest(), [&](WidgetState& s) { startToken(s); });
    client.answerToken("stale");  // the cancelled request
    scheduler->run();
    // Without the cancellation the old token would arrive here and start a search with it.
    EXPECT_EQ(store->pendingActions(), 0u);
    client.answerToken("fresh");
    scheduler->run();
    store->receive(tokenAnswer("fresh"), [](WidgetState& s) { s.weather.auth = {"fresh", 0, std::nullopt}; });
    store->receive(search(berlin), [&](WidgetState& s) { startSearch(s, berlin); });
    auto answer = goodAnswer(2);  // fewer days than shown: all of them
    client.answerSearch(answer.response(), sunRecords());
    scheduler->run();
    store->receive(goodResponse(answer), [&](WidgetState& s) { applyGood(s, answer); });
    // With only two days in the sample the limit of three has nothing to cut, so the widget shows
    // the full list.
    EXPECT_EQ(store->state().widgetData->daily.size(), store->state().weather.daily.size());
}

TEST_F(WidgetReducerTest, FailedTokenRequestsStopAfterThree) {
    // Runs the forecast reducer without the root, so no selection is involved and the token
    // retries can be followed alone.
    VeltranoTestStore store(VeltranoState{}, widget::veltranoReducer(), {client.client(), pf::AnyScheduler(scheduler)},
                            [](const std::string& m) { ADD_FAILURE() << m; });
    const auto request = VeltranoAction::auth(AuthAction::authRequest());
    const auto failure = VeltranoAction::auth(AuthAction::authResponse(AuthAction::Response::failure(APIError::unauthorized())));
    store.send(request, [](VeltranoState& s) { s.auth = {s.auth.token, 1, widget::Identifier::client()}; });
    // The first two failures each start the next request, raising the attempts from 1 to 2 and
    // from 2 to 3.
    for (int attempts = 1; attempts <= 3; ++attempts) {
        client.failToken();
        scheduler->run();
        store.receive(failure, [](VeltranoState& s) { s.auth.authRequestInFlight.reset(); });
        // The third failure brings no further request, so there is nothing left to receive.
        if (attempts == 3) break;
        store.receive(request, [&](VeltranoState& s) { s.auth = {s.auth.token, attempts + 1, widget::Identifier::client()}; });
    }
    EXPECT_EQ(client.calls().tokenRequests, 3);
    // A request from elsewhere still starts one, above the bound.
    store.send(request, [](VeltranoState& s) { s.auth = {s.auth.token, 4, widget::Identifier::client()}; });
    client.answerToken("t");
    scheduler->run();
    // A good answer resets the count; without a place nothing follows.
    store.receive(VeltranoAction::auth(AuthAction::authResponse(AuthAction::Response::success("t"))),
                  [](VeltranoState& s) { s.auth = {"t", 0, std::nullopt}; });
}

// A search that keeps failing fetches a new token and is repeated, up to kMaxFailedSearches. Good
// tokens in between don't reset the failure count; a new selection or a good forecast does.
TEST_F(WidgetReducerTest, RepeatedSearchFailuresGiveUpUntilTheNextSelection) {
    auto store = makeStore();
    selectBerlin(*store);
    client.answerToken("t");
    scheduler->run();
    store->receive(tokenAnswer("t"), [](WidgetState& s) { s.weather.auth = {"t", 0, std::nullopt}; });
    store->receive(search(berlin), [&](WidgetState& s) { startSearch(s, berlin); });
    client.failSearch();  // cancelled first search
    for (int failures = 1; failures <= VeltranoState::kMaxFailedSearches; ++failures) {
        client.failSearch();
        scheduler->run();
        store->receive(searchFailure(), [&](WidgetState& s) {
            // The count carries on through the token answers, which reset only the attempts in
            // auth.
            s.weather.forecastRequestInFlight.reset();
            s.weather.failedSearches = failures;
        });
        // The last permitted failure asks for no token, and so nothing more arrives.
        if (failures == VeltranoState::kMaxFailedSearches) break;
        store->receive(authRequest(), [&](WidgetState& s) { startToken(s); });
        client.answerToken("t");
        scheduler->run();
        store->receive(tokenAnswer("t"), [](WidgetState& s) { s.weather.auth = {"t", 0, std::nullopt}; });
        store->receive(search(berlin), [&](WidgetState& s) { startSearch(s, berlin); });
    }
    // Nothing is left running that could take up the search again by itself.
    EXPECT_EQ(store->runningEffects(), 0u);
    // One search came from the selection, one from the first token and three from the tokens after
    // the first three failures. The fourth failure ends the chain, which makes five.
    EXPECT_EQ(client.calls().searchRequests, 5);
    // A new selection starts afresh, also for the same place object.
    selectBerlin(*store);
    // The selection starts its search at once, again ahead of the token answer.
    EXPECT_EQ(client.calls().searchRequests, 6);
    EXPECT_EQ(store->state().weather.failedSearches, 0);
    client.answerToken("t");
    scheduler->run();
    store->receive(tokenAnswer("t"), [](WidgetState& s) { s.weather.auth = {"t", 0, std::nullopt}; });
    store->receive(search(berlin), [&](WidgetState& s) { startSearch(s, berlin); });
    auto answer = goodAnswer();
    // Taken out first so that answerSearch() reaches the search started by the token answer.
    client.failSearch();  // the replaced search
    client.answerSearch(answer.response(), sunRecords());
    scheduler->run();
    store->receive(goodResponse(answer), [&](WidgetState& s) { applyGood(s, answer); });
}

// Follows a store through a good forecast, two failed searches and a failed token to another good
// forecast, and checks that a failure leaves the shown data alone.
TEST_F(WidgetReducerTest, FailedAnswerAfterAGoodOneKeepsTheShownValues) {
    auto store = makeStore();
    selectBerlin(*store);
    auto answer = goodAnswer();
    client.answerToken("t");
    scheduler->run();
    store->receive(tokenAnswer("t"), [](WidgetState& s) { s.weather.auth = {"t", 0, std::nullopt}; });
    store->receive(search(berlin), [&](WidgetState& s) { startSearch(s, berlin); });
    client.answerSearch(answer.response(), sunRecords());  // the replaced search: dropped
    scheduler->run();
    EXPECT_EQ(store->pendingActions(), 0u);
    client.answerSearch(answer.response(), sunRecords());
    scheduler->run();
    store->receive(goodResponse(answer), [&](WidgetState& s) { applyGood(s, answer); });
    // A copy, taken before the failure, to compare with the state after it.
    const auto shown = store->state().widgetData;
    // Sent directly rather than through a selection, so no token request comes first and the
    // current token is used.
    store->send(search(berlin), [&](WidgetState& s) { startSearch(s, berlin); });
    client.failSearch();
    scheduler->run();
    store->receive(searchFailure(), [](WidgetState& s) {
        s.weather.forecastRequestInFlight.reset();
        s.weather.failedSearches = 1;
    });
    // Failures change the running search and the count, not widgetData, so the widget keeps its
    // last good values.
    EXPECT_EQ(store->state().widgetData, shown);
    store->receive(authRequest(), [&](WidgetState& s) { startToken(s); });
    client.answerToken("t2");
    scheduler->run();
    store->receive(tokenAnswer("t2"), [](WidgetState& s) { s.weather.auth = {"t2", 0, std::nullopt}; });
    store->receive(search(berlin), [&](WidgetState& s) { startSearch(s, berlin); });
    client.failSearch();
    scheduler->run();
    store->receive(searchFailure(), [](WidgetState& s) {
        s.weather.forecastRequestInFlight.reset();
        // The second failure in a row counts as 2, although a token was fetched successfully in
        // between.
        s.weather.failedSearches = 2;
    });
    store->receive(authRequest(), [&](WidgetState& s) { startToken(s); });
    client.failToken();
    scheduler->run();
    store->receive(tokenFailure(), [](WidgetState& s) { s.weather.auth.authRequestInFlight.reset(); });
    // A failed token is asked for again while the attempts are below three; here they go from 1 to
    // 2.
    store->receive(authRequest(), [&](WidgetState& s) { startToken(s); });
    client.answerToken("t3");
    scheduler->run();
    store->receive(tokenAnswer("t3"), [](WidgetState& s) { s.weather.auth = {"t3", 0, std::nullopt}; });
    store->receive(search(berlin), [&](WidgetState& s) { startSearch(s, berlin); });
    client.answerSearch(answer.response(), sunRecords());
    scheduler->run();
    // Only now does the failure count return to 0, as applyGood() expects.
    store->receive(goodResponse(answer), [&](WidgetState& s) { applyGood(s, answer); });
}

// An answer that arrives without any records still counts as success: it fills widgetData, but
// with placeholders instead of values.
TEST_F(WidgetReducerTest, AnswerWithoutTheCurrentHourShowsPlaceholders) {
    auto store = makeStore();
    selectBerlin(*store);
    widgettest::AnswerMaker answer(pf::TimeZone::defaultTimeZone());  // nothing for now, no days
    client.answerToken("t");
    scheduler->run();
    store->receive(tokenAnswer("t"), [](WidgetState& s) { s.weather.auth = {"t", 0, std::nullopt}; });
    store->receive(search(berlin), [&](WidgetState& s) { startSearch(s, berlin); });
    // Drops the search that the token answer replaced, so that the empty answer goes to the
    // current one.
    client.failSearch();
    client.answerSearch(answer.response(), sunRecords());
    scheduler->run();
    store->receive(goodResponse(answer), [&](WidgetState& s) { applyGood(s, answer); });
    // The forecast state says plainly that there is no current hour, while the widget's data gets
    // a drawable placeholder for it.
    EXPECT_FALSE(store->state().weather.now);
    const auto& data = *store->state().widgetData;
    // The placeholder is dated at the start of the current hour, here 15:00, and counts as day.
    EXPECT_EQ(data.now.from, widget::currentHourStart());
    EXPECT_FALSE(data.now.isNight);
    // The right-hand side holds the symbol that is shown in place of a missing value.
    EXPECT_EQ(data.now.airTemperature.right(), widget::StringPlaceholder::symbol());
    EXPECT_EQ(data.now.weatherCode.right(), widget::StringPlaceholder::symbol());
    EXPECT_TRUE(data.daily.empty());
}

TEST_F(WidgetReducerTest, SelectionsCompareByObjectAndPlacesByCoordinate) {
    // Equal in coordinate and accuracy to berlinObject, but a separate object.
    auto twin = std::make_shared<const pf::Location>(berlinObject->coordinate(), 65.0);
    EXPECT_FALSE(WidgetAction::select(twin) == WidgetAction::select(berlinObject));
    // Accuracies of 5 and 500 don't matter here: two searches are equal when their coordinates
    // are.
    EXPECT_EQ(search(widget::Location(13.40, 52.52, 5)), search(widget::Location(13.40, 52.52, 500)));
}

// Cancellation must stay within one store: both use the same client and ask for the same place at
// the same time, yet each has to get its own answers. Plain stores are used, so follow-up actions
// run without being listed.
TEST_F(WidgetReducerTest, TwoStoresDoNotCancelEachOther) {
    using Store = pf::Store<WidgetState, WidgetAction, widget::WidgetEnvironment>;
    WidgetState initial;
    initial.selectedLocation = berlinObject;
    auto first = Store::create(initial, widget::widgetReducer(), widgetEnvironment());
    auto second = Store::create(initial, widget::widgetReducer(), widgetEnvironment());
    first->send(WidgetAction::select(berlinObject));
    second->send(WidgetAction::select(berlinObject));
    EXPECT_EQ(client.calls().tokenRequests, 2);
    EXPECT_EQ(client.calls().searchRequests, 2);
    auto answer = goodAnswer();
    // Tokens are answered oldest first, so "a" goes to the store that selected first and "b" to
    // the other.
    client.answerToken("a");
    client.answerToken("b");
    scheduler->run();  // each token answer repeats its own store's search
    // Two searches from the selections and two repeated by the token answers. If one store had
    // cancelled the other's token request, a repeat would be missing.
    ASSERT_EQ(client.calls().searches.size(), 4u);
    // Popped together with their sun requests below, since answerSearch() pairs the two queues by
    // position.
    client.calls().searches.pop_front();  // the two replaced searches, cancelled
    client.calls().searches.pop_front();
    client.calls().suns.pop_front();
    client.calls().suns.pop_front();
    client.answerSearch(answer.response(), sunRecords());
    client.answerSearch(answer.response(), sunRecords());
    scheduler->run();
    EXPECT_TRUE(first->state().widgetData);
    EXPECT_TRUE(second->state().widgetData);
    EXPECT_EQ(first->state().weather.auth.token, "a");
    EXPECT_EQ(second->state().weather.auth.token, "b");
    EXPECT_EQ(first->runningEffects(), 0u);
}

// No fix is delivered to the simulated device, so the initial state takes the fallback
// coordinates, and it holds no widget data yet.
TEST_F(WidgetReducerTest, InitialValueFallsBackWithoutADeviceFix) {
    const WidgetState state = WidgetState::initialValue();
    ASSERT_TRUE(state.selectedLocation);
    EXPECT_DOUBLE_EQ(state.selectedLocation->coordinate().latitude, 52.4311);
    EXPECT_DOUBLE_EQ(state.selectedLocation->coordinate().longitude, 13.5403);
    EXPECT_FALSE(state.widgetData);
}

}  // namespace
