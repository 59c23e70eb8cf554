/*
 * Drives the forecast feature by combining token handling with the forecast search. A
 * forecastRequest fetches forecasts and sun positions together, and the joined answer fills the
 * current, hourly and daily parts of the state. A failed search asks for a new token, whose good
 * answer repeats the search for the stored place, until failedSearches reaches its limit. The
 * steps call each other only through actions, so each one sees the state the previous one left.
 */
#include "SkyglassWidgetExtension/presentation/state/VeltranoReducer.h"

#include <string>

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "SkyglassWidgetExtension/presentation/state/AuthReducer.h"
#include "platform/foundation/Log.h"
#include "platform/reactive/EffectOperators.h"

namespace widget {

namespace {

// Names the one running forecast request; private, so the token request never matches it.
struct RequestId {};

constexpr int kDaysBack = 1;
// Counted from the start of the period, not from today: with today the 10th, the range runs from
// the 9th to the 26th.
constexpr int kDaysAhead = 17;
constexpr int kDailyDays = 3;

using VeltranoEffect = VeltranoReducer::EffectType;

// Stands in for a missing hour: the readings hold the placeholder symbol as their right
// alternative, and hourStart is kept as given.
Now symbolNow(pf::Date hourStart) {
    const auto symbol = StringPlaceholder::symbol();
    return Now{TemperatureValue::right(symbol), DoubleValue::right(symbol), DoubleValue::right(symbol),
               TemperatureValue::right(symbol), hourStart, false, VolumeValue::right(symbol),
               DoubleValue::right(symbol), DurationValue::right(symbol), IntegerValue::right(symbol),
               AngleValue::right(symbol), SpeedValue::right(symbol)};
}

VeltranoEffect startSearch(VeltranoState& state, const Location& place, const VeltranoEnvironment& env,
                           const pf::EffectContext& context) {
    std::optional<ClosedDateRange> period = forecastPeriod();
    // Leaves before any state changes, so the earlier place and range stay as they were.
    if (!period) {
        pf::Log::write("Widget: the calendar cannot form the forecast period");
        return VeltranoEffect::none();
    }
    // Stored because afterToken repeats the search from this place once a new token arrives.
    state.location = place;
    state.dateRange = *period;
    state.forecastRequestInFlight = place;
    const std::string& token = state.auth.token;
    // Both requests must succeed for a builder to be made; a failure of either becomes a failed
    // forecastResponse.
    return pf::zip(env.networkClient.forecasts(place, *period, token), env.networkClient.sunPosition(place, *period, token))
        .map([](std::pair<ForecastsResponse, std::vector<SunPositionResponse>> answers) {
            return std::shared_ptr<const ForecastBuilder>(
                std::make_shared<ForecastBuilder>(std::move(answers.first), std::move(answers.second)));
        })
        .receiveOn(env.mainQueue)
        .catchToResult()
        .map([](VeltranoAction::Response result) { return VeltranoAction::forecastResponse(std::move(result)); })
        .cancellable(context.cancellations, pf::CancelID::of<RequestId>(), true);
}

VeltranoEffect afterToken(const VeltranoState& state, const AuthAction& action) {
    const AuthAction::Response* response = action.response();
    // An authRequest also passes through here, without a response, and a failed token answer stops
    // here too; repeating it is left to the auth reducer.
    if (!response || !response->isSuccess() || !state.location) return VeltranoEffect::none();
    // A place whose searches gave up waits for the next selection.
    if (state.failedSearches >= VeltranoState::kMaxFailedSearches) return VeltranoEffect::none();
    return VeltranoEffect::just(VeltranoAction::forecastRequest(*state.location));
}

VeltranoEffect answered(VeltranoState& state, const VeltranoAction::Response& response) {
    state.forecastRequestInFlight.reset();
    // A failure leaves now, next24Hours and daily untouched, so earlier data remains in the state.
    if (response.isFailure()) {
        state.failedSearches += 1;
        if (state.failedSearches >= VeltranoState::kMaxFailedSearches) {
            pf::Log::write("Widget: the forecast search failed " + std::to_string(state.failedSearches) +
                           " times; waiting for the next selection");
            return VeltranoEffect::none();
        }
        // Searching again directly would reuse the same token; the repeat comes from afterToken
        // when a new one is stored.
        return VeltranoEffect::just(VeltranoAction::auth(AuthAction::authRequest()));
    }
    const ForecastBuilder& builder = **response.value();
    // Only a good answer resets the count here, so failures add up across token renewals.
    state.failedSearches = 0;
    std::optional<Now> now;
    // The returned value is dropped on purpose of the out parameter: without a cast for this hour
    // now stays empty, and the symbol placeholder is not stored.
    nowOrPlaceholder(builder, currentHourStart(), &now);
    state.now = now;
    state.next24Hours = builder.twentyFourHours();
    auto daily = builder.dailyCast(kDailyDays);
    // A failed daily cast clears the list instead of keeping the previous days.
    state.daily = daily.value() ? *daily.value() : std::vector<Daily>{};
    return VeltranoEffect::none();
}

VeltranoReducer forecastBody() {
    return VeltranoReducer([](VeltranoState& state, const VeltranoAction& action, const VeltranoEnvironment& env,
                              const pf::EffectContext& context) {
        if (const AuthAction* auth = action.authAction()) return afterToken(state, *auth);
        if (const Location* place = action.requestedLocation()) return startSearch(state, *place, env, context);
        return answered(state, *action.response());
    });
}

}  // namespace

std::optional<ClosedDateRange> forecastPeriod() {
    auto from = DateHelpers::add(DateHelpers::today(), DateComponents::days(-kDaysBack));
    if (!from) return std::nullopt;
    auto to = DateHelpers::add(*from, DateComponents::days(kDaysAhead));
    if (!to || *to < *from) return std::nullopt;
    return ClosedDateRange{*from, *to};
}

pf::Date currentHourStart() {
    const pf::Date now = pf::Date::now();
    // For example, 14:37:52 becomes 14:00:00; if the calendar cannot truncate, the exact time is
    // used.
    return DateHelpers::truncated(now, {CalendarComponent::minute, CalendarComponent::second,
                                        CalendarComponent::nanosecond})
        .value_or(now);
}

// The result is always usable, while built, which may be null, tells a real cast from the
// placeholder by being filled or emptied.
Now nowOrPlaceholder(const ForecastBuilder& builder, pf::Date hourStart, std::optional<Now>* built) {
    auto now = builder.nowCast(hourStart);
    if (const Now* value = now.value()) {
        if (built) *built = *value;
        return *value;
    }
    if (built) built->reset();
    return symbolNow(hourStart);
}

const VeltranoReducer& veltranoReducer() {
    static const VeltranoReducer reducer = [] {
        // The first function picks a token action out of a feature action and the second wraps one
        // back, so the auth reducer's effects return as VeltranoAction.
        pf::CasePath<VeltranoAction, AuthAction> authCase{
            [](const VeltranoAction& a) -> std::optional<AuthAction> {
                if (const AuthAction* auth = a.authAction()) return *auth;
                return std::nullopt;
            },
            [](AuthAction a) { return VeltranoAction::auth(std::move(a)); }};
        auto auth = authReducer().pullback<VeltranoState, VeltranoAction, VeltranoEnvironment>(
            &VeltranoState::auth, authCase,
            [](const VeltranoEnvironment& env) { return AuthEnvironment{env.networkClient, env.mainQueue}; });
        // The auth reducer comes first so that a new token is in the state before forecastBody
        // reacts to the same answer.
        return VeltranoReducer::combine({auth, forecastBody()});
    }();
    return reducer;
}

}  // namespace widget
