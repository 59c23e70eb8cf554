/*
 * Builds JSON forecast answers for tests, and sun positions to go with them. Records are collected
 * as text in the order they are added, then json joins them into one answer and response decodes
 * that with the real decoder, so a test's records pass through the same parsing as received ones.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SkyglassWidgetExtension/data/records/ForecastsResponse.h"
#include "SkyglassWidgetExtension/data/records/SunPositionResponse.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/TimeZone.h"

namespace widgettest {

// Writes forecast answers the way the service does — record times local to one zone — so that
// builder tests state their records by instant and extra keys.
class AnswerMaker {
public:
    // The fixed POSIX locale keeps the pattern's output independent of the user's settings. XXX
    // writes the zone's offset, such as +02:00, or Z when it is zero.
    explicit AnswerMaker(const pf::TimeZone& zone) : local_(std::make_unique<pf::DateFormatter>()) {
        local_->setLocale(pf::Locale("en_US_POSIX"));
        local_->setTimeZone(zone);
        local_->setDateFormat("yyyy-MM-dd'T'HH:mm:ssXXX");
    }

    std::string text(pf::Date date) const { return local_->stringFromDate(date); }

    // One record of `period` from `from` for `hours`, with extra "key": value pairs.
    void add(const std::string& period, pf::Date from, double hours, const std::string& extra = "") {
        // `extra` is pasted in as it stands, so it must be valid JSON pairs without a leading
        // comma. The end is counted in elapsed seconds: 6 hours add 21600.
        records_.push_back(R"({"locatedAt":[13.5403,52.4311],"validFrom":")" + text(from) + R"(","validUntil":")" +
                           text(from.dateByAddingTimeInterval(hours * 3600)) + R"(","validPeriod":")" + period + "\"" +
                           (extra.empty() ? "" : "," + extra) + "}");
    }
    // Takes a whole record unchecked, for shapes that add can't write.
    void addVerbatim(std::string record) { records_.push_back(std::move(record)); }

    std::string json() const {
        std::string out = R"({"forecasts":[)";
        for (std::size_t i = 0; i < records_.size(); ++i) out += (i ? "," : "") + records_[i];
        return out + "]}";
    }

    widget::ForecastsResponse response() const {
        const std::string bytes = json();
        pf::Error error;
        // The span only views `bytes`, which therefore has to stay alive during the decoding. An
        // answer that doesn't decode throws, which gtest reports as a failed test.
        auto decoded = widget::ForecastsResponse::decode(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &error);
        if (!decoded) throw std::runtime_error("fixture answer does not decode: " + error.description());
        return *decoded;
    }

private:
    // The unique_ptr makes an AnswerMaker movable but not copyable.
    std::unique_ptr<pf::DateFormatter> local_;
    std::vector<std::string> records_;
};

// Either time may be left empty. The coordinates are the same as in the records written by add.
inline widget::SunPositionResponse sun(std::optional<pf::Date> rise, std::optional<pf::Date> set) {
    return widget::SunPositionResponse{"day", rise, set, {13.5403, 52.4311}, "Europe/Berlin"};
}

}  // namespace widgettest
