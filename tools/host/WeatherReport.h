#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/DateFormatter.h"

namespace vbase {
class LocationResult;
class SimpleHour;
}  // namespace vbase

namespace host {

// What a user reads of one location, as the weather page shows it: the store brought up to date
// through WeatherService (a download only when the stored forecast has expired), then the latest
// observation, the next hours and the 15 days, in the user's units with weather texts in the
// chosen language.
class WeatherReport {
public:
    static constexpr int kHoursShown = 12;
    static constexpr int kLastDay = 14;
    static constexpr double kDownloadLimitSeconds = 30;
    // Room for the weather texts; a longer one pushes its row's later columns along.
    static constexpr std::size_t kTextColumns = 28;

    WeatherReport(std::shared_ptr<const vbase::LocationResult> location, std::string language);

    // False, with the reason on standard error, when no forecast could be had.
    bool print(std::ostream& out);

    // The words of one record, as the report writes them (the hours screen shows them too).
    std::string weatherText(const vbase::SimpleHour& record) const;
    std::string wind(const std::optional<double>& direction, const std::optional<double>& knots) const;

private:
    template <class Record>
    static std::string rain(const Record& record);
    // Says whether the forecast came from the feed now or from the store.
    bool refresh(std::ostream& out);
    bool download(std::ostream& out);
    void printObservation(std::ostream& out) const;
    void printHours(std::ostream& out) const;
    bool printDays(std::ostream& out) const;


    std::shared_ptr<const vbase::LocationResult> location_;
    std::string language_;
    pf::DateFormatter dayFormat_;
    pf::DateFormatter timeFormat_;
};

}  // namespace host
