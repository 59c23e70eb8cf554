/*
 * Forms the query addresses, runs the GET requests and turns each answer into a value or an
 * APIError. In the live client an operation builds its address when called, and `transfer` wraps
 * it in an effect that sends the request once started. The matching read function then checks the
 * status before it looks at the body. The mock client fills the same three operations from preview
 * data, so callers can't tell the two apart by type. Callers fetch a token first, because the
 * forecast and sun operations take it as an argument.
 */
#include "SkyglassWidgetExtension/data/network/NetworkClient.h"

#include <algorithm>
#include <memory>

#include "SkyglassWidgetExtension/data/network/QueryFormat.h"
#include "SkyglassWidgetExtension/data/network/TokenCheck.h"
#include "SkyglassWidgetExtension/data/preview/Mock.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URL.h"
#include "platform/net/URLError.h"
#include "platform/net/URLSession.h"

namespace widget {

const char* const NetworkClient::kValidPeriods = "PT0S,PT1H,PT3H,PT6H,PT12H,PT24H";
// Each entry but the last ends in a comma before its line break. Only the breaks are removed for
// sending, so a new entry without its comma would run into the next name.
const char* const NetworkClient::kFields =
    "airPressureAtSeaLevelInHectoPascal,\n"
    "airTemperatureInCelsius,\n"
    "averageAirPressureAtSeaLevelInHectoPascal,\n"
    "averageRelativeHumidityInPercent,\n"
    "averageWindSpeedInKilometerPerHour,\n"
    "clearSkyUVIndex,\n"
    "cloudCoverLowerThan2000MeterInOcta,\n"
    "dewPointTemperatureInCelsius,\n"
    "dominantWindDirectionInDegree,\n"
    "effectiveCloudCoverInOcta,\n"
    "effectiveCloudCoverInPercent,\n"
    "feelsLikeTemperatureInCelsius,\n"
    "maxAirTemperatureInCelsius,\n"
    "maxFeelsLikeTemperatureInCelsius,\n"
    "maxUVIndexWithClouds,\n"
    "maxWindGustInKilometerPerHour,\n"
    "maxWindSpeedInKilometerPerHour,\n"
    "minAirTemperatureInCelsius,\n"
    "minFeelsLikeTemperatureInCelsius,\n"
    "mostSignificantPrecipitationType,\n"
    "mostSignificantWeatherCode,\n"
    "precipitationAmountInMillimeter,\n"
    "precipitationDurationInMinutes,\n"
    "precipitationProbabilityInPercent,\n"
    "precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent,\n"
    "precipitationType,\n"
    "relativeHumidityInPercent,\n"
    "sunshineDurationInMinutes,\n"
    "weatherCode,\n"
    "windDirectionInDegree,\n"
    "windSpeedInKilometerPerHour";

namespace {

using Outcome = pf::Result<pf::URLTransferResult, APIError>;

// Gives an address that could not be formed the same shape as a transfer failure: a generic error
// around a URL error.
APIError invalidAddress(const std::string& what) {
    return APIError::generic(pf::URLError::error(pf::URLError::kUnsupportedURL, what));
}

std::string address(const pf::URL& base, const char* path,
                    const std::vector<std::pair<std::string, std::string>>& items) {
    std::string root = base.absoluteString();
    while (!root.empty() && root.back() == '/') root.pop_back();
    return root + path + "?" + pf::URL::queryValueString(items);
}

// One GET on the shared session, delivered on the session's queue; cancelling cancels the task.
template <class Output>
pf::Effect<Output, APIError> transfer(std::optional<std::string> url, std::optional<std::string> bearer,
                                      std::function<pf::Result<Output, APIError>(const pf::URLTransferResult&)> read) {
    using E = pf::Effect<Output, APIError>;
    // The lambda captures copies of the address, the token and the reader, because it may run
    // after the caller's own values are gone.
    return E::create([url, bearer, read](typename E::Observer observer) -> pf::Cancellable::Cancel {
        // Without an address the effect fails at once and nothing is sent; the empty cancel is
        // enough, as no task exists.
        if (!url) {
            observer.fail(invalidAddress("widget request"));
            return {};
        }
        pf::URLRequest request(*url);
        // Only the forecast and sun requests carry a bearer. The token request goes out without
        // the header and keeps the request's default timeout and cache policy.
        if (bearer) {
            request.setTimeoutInterval(NetworkClient::kTimeoutSeconds);
            request.setCachePolicy(pf::URLRequestCachePolicy::UseProtocolCachePolicy);
            request.setValue("Bearer " + *bearer, "Authorization");
        }
        auto task = pf::URLSession::shared().dataTaskWithRequest(
            request, [observer, read](pf::Data data, std::optional<pf::HTTPURLResponse> response, pf::Error error) {
                // A transfer error ends the effect here, so the read functions only see answers
                // that arrived without one.
                if (error) return observer.fail(APIError::generic(error));
                observer.resolve(read(pf::URLTransferResult{std::move(data), std::move(response), {}}));
            });
        // The task is created suspended, and without this call the effect would never deliver
        // anything.
        task->resume();
        // Holding the task in the returned closure keeps it reachable for cancelling.
        return [task] { task->cancel(); };
    });
}

// The body is taken as the token byte for byte, with no trimming or JSON decoding. A trailing line
// break therefore makes TokenCheck refuse it.
pf::Result<std::string, APIError> readToken(const pf::URLTransferResult& result) {
    using R = pf::Result<std::string, APIError>;
    const std::string body(result.data.begin(), result.data.end());
    // An answer without an HTTP response has no status, which TokenCheck treats like any status
    // other than 200.
    const std::optional<int> status =
        result.response ? std::optional<int>(result.response->statusCode()) : std::nullopt;
    if (auto refusal = TokenCheck::refusal(status, body)) return R::failure(*refusal);
    return R::success(body);
}

// Exactly 200 counts; 204 or a missing response does not.
bool isOK(const pf::URLTransferResult& result) { return result.response && result.response->statusCode() == 200; }

pf::Result<ForecastsResponse, APIError> readForecasts(const pf::URLTransferResult& result) {
    using R = pf::Result<ForecastsResponse, APIError>;
    // The status is tested before decoding, so an error page is not reported as a decoding
    // failure. Every other status ends up as unauthorized, a 500 as much as a 401.
    if (!isOK(result)) return R::failure(APIError::unauthorized());
    pf::Error error;
    auto response = ForecastsResponse::decode(result.data, &error);
    if (!response) return R::failure(APIError::generic(error));
    return R::success(std::move(*response));
}

// The answer decodes to lists by name, of which one is used. If that name is absent the result is
// missingData, while a list that is present but empty is still a success.
pf::Result<std::vector<SunPositionResponse>, APIError> readSun(const pf::URLTransferResult& result) {
    using R = pf::Result<std::vector<SunPositionResponse>, APIError>;
    if (!isOK(result)) return R::failure(APIError::unauthorized());
    pf::Error error;
    auto lists = SunPositionResponse::decodeAnswer(result.data, &error);
    if (!lists) return R::failure(APIError::generic(error));
    auto found = lists->find("sunriseSunsetTime");
    if (found == lists->end()) return R::failure(APIError::missingData());
    // Moving out of the map is fine because `lists` is local and not read again.
    return R::success(std::move(found->second));
}

}  // namespace

// "a,\nb" as kept becomes "a,b" as sent.
std::string NetworkClient::fieldsQueryValue() {
    std::string fields = kFields;
    fields.erase(std::remove(fields.begin(), fields.end(), '\n'), fields.end());
    return fields;
}

// None comes from an unusable base address alone, since the identifier always has a text to fall
// back on.
std::optional<std::string> NetworkClient::tokenAddress(const WidgetSettings& settings, const Identifier& identifier) {
    auto base = WidgetSettings::usableBaseURL(settings.tokenBaseURL);
    if (!base) return std::nullopt;
    return address(*base, kTokenPath, {{"identifier", settings.rawValue(identifier)}});
}

std::optional<std::string> NetworkClient::searchAddress(const WidgetSettings& settings, const Location& location,
                                                        const ClosedDateRange& range) {
    // Both the base address and the coordinates must be usable. A NaN latitude, for example, gives
    // none, and the effect then fails without a transfer.
    auto base = WidgetSettings::usableBaseURL(settings.pointForecastBaseURL);
    auto locatedAt = QueryFormat::locatedAt(location);
    if (!base || !locatedAt) return std::nullopt;
    // The range is written in UTC while the device's zone is passed separately as `timezone`. That
    // zone is read at each call, so a change applies to the next request.
    return address(*base, kSearchPath,
                   {{"locatedAt", *locatedAt},
                    {"timezone", pf::TimeZone::defaultTimeZone().name()},
                    {"validFrom", QueryFormat::internetDateTimeUTC(range.lower)},
                    {"validUntil", QueryFormat::internetDateTimeUTC(range.upper)},
                    {"validPeriod", kValidPeriods},
                    {"fields", fieldsQueryValue()}});
}

std::optional<std::string> NetworkClient::sunAddress(const WidgetSettings& settings, const Location& location,
                                                     const ClosedDateRange& range) {
    auto base = WidgetSettings::usableBaseURL(settings.pointForecastBaseURL);
    auto locatedAt = QueryFormat::locatedAt(location);
    if (!base || !locatedAt) return std::nullopt;
    // This query takes whole days rather than instants: 22:30 UTC on 11 October is sent as
    // 2020-10-12 on a device two hours ahead.
    return address(*base, kSunPath,
                   {{"locatedAt", *locatedAt},
                    {"validFrom", QueryFormat::dayInDeviceZone(range.lower)},
                    {"validUntil", QueryFormat::dayInDeviceZone(range.upper)}});
}

NetworkClient NetworkClient::live(WidgetSettings settings) {
    // The three operations share one immutable copy of the settings, which lives as long as any of
    // them. Later changes to the stored defaults need a new client.
    auto shared = std::make_shared<const WidgetSettings>(std::move(settings));
    NetworkClient client;
    client.token = [shared](Identifier identifier) {
        return transfer<std::string>(tokenAddress(*shared, identifier), std::nullopt, readToken);
    };
    // `token` is copied into the effect, so the caller's string need not outlive this call.
    client.forecasts = [shared](const Location& location, const ClosedDateRange& range, const std::string& token) {
        return transfer<ForecastsResponse>(searchAddress(*shared, location, range), token, readForecasts);
    };
    client.sunPosition = [shared](const Location& location, const ClosedDateRange& range, const std::string& token) {
        return transfer<std::vector<SunPositionResponse>>(sunAddress(*shared, location, range), token, readSun);
    };
    return client;
}

// All three operations ignore their arguments, so any place, range or token gets the same answer.
NetworkClient NetworkClient::mock() {
    NetworkClient client;
    client.token = [](Identifier) { return TokenEffect::just(Mock::token()); };
    client.forecasts = [](const Location&, const ClosedDateRange&, const std::string&) {
        // The resource is loaded and decoded inside the effect, so a failure reaches the observer
        // as an APIError, as it does with the live client.
        return ForecastsEffect::create([](ForecastsEffect::Observer observer) -> pf::Cancellable::Cancel {
            pf::Error error;
            auto bytes = Mock::forecasts(&error);
            // `error` is filled by whichever step fails, loading or decoding, and both end as a
            // generic error.
            auto response = bytes ? ForecastsResponse::decode(*bytes, &error) : std::nullopt;
            if (!response) {
                observer.fail(APIError::generic(error));
            } else {
                observer.send(std::move(*response));
                observer.finish();
            }
            return {};
        });
    };
    client.sunPosition = [](const Location&, const ClosedDateRange&, const std::string&) {
        return SunEffect::create([](SunEffect::Observer observer) -> pf::Cancellable::Cancel {
            pf::Error error;
            auto bytes = Mock::sunPosition(&error);
            // The made-up 200 response gets the bytes past the status check, so the preview data
            // runs through the same reader as a live answer, including its missingData case.
            observer.resolve(bytes ? readSun(pf::URLTransferResult{*bytes, pf::HTTPURLResponse("mock", 200, {}, -1), {}})
                                   : pf::Result<std::vector<SunPositionResponse>, APIError>::failure(
                                         APIError::generic(error)));
            return {};
        });
    };
    return client;
}

}  // namespace widget
