#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SkyglassWidgetExtension/data/dates/ClosedDateRange.h"
#include "SkyglassWidgetExtension/data/network/APIError.h"
#include "SkyglassWidgetExtension/data/network/Identifier.h"
#include "SkyglassWidgetExtension/data/network/WidgetSettings.h"
#include "SkyglassWidgetExtension/data/records/ForecastsResponse.h"
#include "SkyglassWidgetExtension/data/records/Location.h"
#include "SkyglassWidgetExtension/data/records/SunPositionResponse.h"
#include "platform/reactive/Effect.h"

namespace widget {

// The widget's only door to the network: three operations, each an effect that performs one
// transfer when started and delivers one value or one APIError on the transport's queue. It
// keeps no state, caches nothing and never retries.
struct NetworkClient {
    using TokenEffect = pf::Effect<std::string, APIError>;
    using ForecastsEffect = pf::Effect<ForecastsResponse, APIError>;
    using SunEffect = pf::Effect<std::vector<SunPositionResponse>, APIError>;

    static constexpr const char* kTokenPath = "/token-provider/token";
    static constexpr const char* kSearchPath = "/search";
    static constexpr const char* kSunPath = "/sunrise-sunset";
    static constexpr double kTimeoutSeconds = 60;
    // The periods asked for, in the order of their declaration.
    static const char* const kValidPeriods;
    // The fields asked for, one a line as kept; the line breaks are not sent.
    static const char* const kFields;

    std::function<TokenEffect(Identifier)> token;
    std::function<ForecastsEffect(const Location&, const ClosedDateRange&, const std::string& token)> forecasts;
    std::function<SunEffect(const Location&, const ClosedDateRange&, const std::string& token)> sunPosition;

    // The production client over the shared URL session.
    static NetworkClient live(WidgetSettings settings);
    // Fixed answers from the preview resources, without a transfer.
    static NetworkClient mock();

    // The addresses the live client asks; none when the base address or the values cannot form one.
    static std::optional<std::string> tokenAddress(const WidgetSettings& settings, const Identifier& identifier);
    static std::optional<std::string> searchAddress(const WidgetSettings& settings, const Location& location,
                                                    const ClosedDateRange& range);
    static std::optional<std::string> sunAddress(const WidgetSettings& settings, const Location& location,
                                                 const ClosedDateRange& range);
    // The field list as sent: without its line breaks.
    static std::string fieldsQueryValue();
};

}  // namespace widget
