/*
 * Joins the forecast feature with a root body that sees the whole widget state. A selection stores
 * the location and emits a token request and a forecast request as forecast actions. A forecast
 * action that carries a builder is turned into the data the widget shows; other forecast actions
 * pass the root body unchanged. The starting state takes its location from the location manager or
 * from the fallback constants.
 */
#include "SkyglassWidgetExtension/presentation/state/WidgetReducer.h"

#include <algorithm>

#include "SkyglassWidgetExtension/presentation/location/WidgetLocationManager.h"
#include "SkyglassWidgetExtension/presentation/state/VeltranoReducer.h"
#include "platform/foundation/Log.h"
#include "platform/reactive/EffectOperators.h"

namespace widget {

namespace {

constexpr std::size_t kShownDays = 3;
constexpr int kDailyDays = 3;

using WidgetEffect = WidgetReducer::EffectType;

WidgetEffect select(WidgetState& state, const std::shared_ptr<const pf::Location>& location) {
    state.selectedLocation = location;
    // A new selection gives a place whose searches gave up a fresh run.
    state.weather.failedSearches = 0;
    // Location takes longitude first, whereas pf::LocationCoordinate2D is filled latitude first in
    // initialValue(); mixing the two orders would ask for the wrong place.
    const Location place(location->coordinate().longitude, location->coordinate().latitude,
                         location->horizontalAccuracy());
    // The token request stands ahead of the forecast request in the concatenated effect, so keep
    // this order.
    return pf::concatenate<WidgetAction, pf::Never>(
        {WidgetEffect::just(WidgetAction::weather(VeltranoAction::auth(AuthAction::authRequest()))),
         WidgetEffect::just(WidgetAction::weather(VeltranoAction::forecastRequest(place)))});
}

WidgetData makeWidgetData(const ForecastBuilder& builder) {
    const pf::Date hourStart = currentHourStart();
    // Set through the pointer by nowOrPlaceholder(); if it stays empty, data.now holds
    // placeholders, which is what the log check below relies on.
    std::optional<Now> built;
    WidgetData data{nowOrPlaceholder(builder, hourStart, &built), next3hours(builder.twentyFourHours()), {}};
    auto daily = builder.dailyCast(kDailyDays);
    if (const auto* days = daily.value()) {
        // The smaller of the two counts keeps the end iterator inside the list: two days copy two,
        // five copy three.
        data.daily.assign(days->begin(), days->begin() + static_cast<std::ptrdiff_t>(std::min(kShownDays, days->size())));
    }
    if (!built || !daily.value()) {
        pf::Log::write(std::string("Widget: the forecast answer lacks ") +
                       (!built ? "the current hour" : "the days") + "; showing placeholders");
    }
    return data;
}

WidgetReducer rootBody() {
    return WidgetReducer([](WidgetState& state, const WidgetAction& action, const WidgetEnvironment&,
                            const pf::EffectContext&) {
        if (const auto* location = action.selected()) {
            // A selection without a location changes no state and requests nothing.
            if (!*location) return WidgetEffect::none();
            return select(state, *location);
        }
        // The variant has only two alternatives, so once selected() has returned null the action
        // is a forecast action and the pointer can be followed.
        if (const ForecastBuilder* builder = action.weatherAction()->builder()) state.widgetData = makeWidgetData(*builder);
        return WidgetEffect::none();
    });
}

}  // namespace

WidgetState WidgetState::initialValue() {
    WidgetState state;
    auto manager = WidgetLocationManager::create();
    // The manager may have no platform location manager, and that one may have no last place; both
    // cases lead to the fallback position.
    std::optional<pf::Location> last = manager->locationManager() ? manager->locationManager()->location() : std::nullopt;
    state.selectedLocation = last ? std::make_shared<const pf::Location>(*last)
                                  : std::make_shared<const pf::Location>(
                                        pf::LocationCoordinate2D{kFallbackLatitude, kFallbackLongitude});
    return state;
}

const WidgetReducer& widgetReducer() {
    static const WidgetReducer reducer = [] {
        // Selections extract to nothing, which keeps them away from the forecast reducer; the
        // second function wraps the actions its effects send back into widget actions.
        pf::CasePath<WidgetAction, VeltranoAction> weatherCase{
            [](const WidgetAction& a) -> std::optional<VeltranoAction> {
                if (const VeltranoAction* weather = a.weatherAction()) return *weather;
                return std::nullopt;
            },
            [](VeltranoAction a) { return WidgetAction::weather(std::move(a)); }};
        auto weather = veltranoReducer().pullback<WidgetState, WidgetAction, WidgetEnvironment>(
            &WidgetState::weather, weatherCase,
            [](const WidgetEnvironment& env) { return VeltranoEnvironment{env.networkClient, env.mainQueue}; });
        return WidgetReducer::combine({weather, rootBody()});
    }();
    return reducer;
}

}  // namespace widget
