/*
 * Decodes a forecast answer from JSON bytes into six typed lists. decode parses the bytes and
 * passes the value to decodeValue, which reads each element's period first and then lets the
 * record type of that period decode the whole element. The response is built locally and returned
 * only when the last element has succeeded, so the caller sees no partial lists.
 */
#include "SkyglassWidgetExtension/data/records/ForecastsResponse.h"

#include "SkyglassWidgetExtension/data/records/DecodingError.h"
#include "SkyglassWidgetExtension/data/records/RecordReader.h"
#include "platform/foundation/JSON.h"

namespace widget {

namespace {

// The list passed in fixes Record, and with it which decode runs. That decode sets the error when
// it returns null.
template <class Record>
bool append(std::vector<std::shared_ptr<const Record>>& list, const pf::Value& element, pf::Error* error) {
    auto record = Record::decode(element, error);
    if (!record) return false;
    list.push_back(std::move(record));
    return true;
}

bool appendByPeriod(ForecastsResponse& response, TimePeriod period, const pf::Value& element, pf::Error* error) {
    switch (period) {
    case TimePeriod::zeroSeconds: return append(response.zeroSeconds, element, error);
    case TimePeriod::oneHour: return append(response.oneHour, element, error);
    case TimePeriod::threeHours: return append(response.threeHours, element, error);
    case TimePeriod::sixHours: return append(response.sixHours, element, error);
    case TimePeriod::twelveHours: return append(response.twelveHours, element, error);
    case TimePeriod::twentyFourHours: return append(response.twentyFourHours, element, error);
    }
    // Reached only by a value outside the six named periods. Having no default case lets the
    // compiler warn when a new period is not handled.
    return false;
}

// Lets callers pass a null error and still get the empty result.
std::optional<ForecastsResponse> failure(pf::Error* error, pf::Error reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::optional<ForecastsResponse> ForecastsResponse::decodeValue(const pf::Value& answer, pf::Error* error) {
    RecordReader top(answer, "forecast answer");
    // Asked before any key is read, so this tests what the reader found out about the answer value
    // itself.
    if (!top.ok()) return failure(error, top.error());
    const pf::Value& forecasts = answer["forecasts"];
    const pf::Array* elements = forecasts.array();
    if (!elements)
        return failure(error, DecodingError::make(DecodingError::kTypeMismatch, "\"forecasts\"", "expected an array"));
    ForecastsResponse response;
    for (std::size_t i = 0; i < elements->size(); ++i) {
        const pf::Value& element = (*elements)[i];
        // This reader serves only to pick the record type; the record's decode opens its own and
        // reads "validPeriod" again. The index counts from zero, so a fault in the third element
        // is reported at "forecasts[2]".
        RecordReader periodReader(element, "forecasts[" + std::to_string(i) + "]");
        const auto text = periodReader.requiredText("validPeriod");
        if (!text) return failure(error, periodReader.error());
        const auto period = timePeriodFromRawValue(*text);
        if (!period)
            return failure(error, DecodingError::make(DecodingError::kDataCorrupted,
                                                      "forecasts[" + std::to_string(i) + "] \"validPeriod\"",
                                                      "\"" + *text + "\" is no period"));
        // No error is written here, since the record's decode has already given the more exact
        // reason.
        if (!appendByPeriod(response, *period, element, error)) return std::nullopt;
    }
    return response;
}

std::optional<ForecastsResponse> ForecastsResponse::decode(std::span<const std::uint8_t> json, pf::Error* error) {
    // A local error receives the parser's reason even when the caller passed null.
    pf::Error readError;
    auto answer = pf::JSON::parse(json, &readError);
    if (!answer) return failure(error, readError);
    return decodeValue(*answer, error);
}

std::optional<pf::Date> ForecastsResponse::lastValue() const {
    // back() needs a non-empty list. The last record is the last in answer order; the dates are
    // not compared.
    if (twentyFourHours.empty()) return std::nullopt;
    return twentyFourHours.back()->validFrom();
}

bool ForecastsResponse::operator==(const ForecastsResponse& other) const {
    // Order counts: the same records in another sequence make the answers unequal. sameRecords
    // tests pointers before values, so a shared record with an empty position still matches itself
    // here.
    return sameRecords(zeroSeconds, other.zeroSeconds) && sameRecords(oneHour, other.oneHour) &&
           sameRecords(threeHours, other.threeHours) && sameRecords(sixHours, other.sixHours) &&
           sameRecords(twelveHours, other.twelveHours) && sameRecords(twentyFourHours, other.twentyFourHours);
}

}  // namespace widget
