#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

namespace pf {
class ManagedObjectContext;
class ManagedObjectModel;
}  // namespace pf

namespace vbase {

class WSDay;
class WSHour;
class WSObs;
class WSRange;

// The weather store's reads for one location through the model's named templates, on the
// calling thread, which must be the context's. Every read asks newest insertion first and
// refreshes objects it returns again; a store that cannot answer gives an empty answer and a log
// line. The newest import is picked by insertion time alone: the records of one import carry
// nearly the same one.
class WeatherStoreReader {
public:
    static constexpr double kDayImportWindow = 120;
    static constexpr double kHourImportWindow = 60;

    WeatherStoreReader(pf::ManagedObjectContext& context, const pf::ManagedObjectModel& model);

    // None when the store cannot count.
    std::optional<std::size_t> observationCount(const Number& uid, std::size_t limit);
    std::vector<std::shared_ptr<WSObs>> observations(const Number& uid, std::size_t limit);
    // The newest inserted day in `range`, or null.
    std::shared_ptr<WSDay> newestDay(const Number& uid, const OVTimeRange& range);
    // The days inserted within 120 s of the newest one (of at most `limit` newest), earliest date
    // first. When that order differs from the insertion order, the context is saved (an error
    // is ignored), as the screens have always had it.
    std::vector<std::shared_ptr<WSDay>> daysOfNewestImport(const Number& uid, const OVTimeRange& range,
                                                           std::size_t limit);
    // The hours inserted strictly less than 60 s before the newest one, earliest date first.
    std::vector<std::shared_ptr<WSHour>> hoursOfNewestImport(const Number& uid, const OVTimeRange& range,
                                                             std::size_t limit);
    // Of the hours that hoursOfNewestImport answers, the first ending after the range's start
    // whose `key` is highest, a missing or infinite value counting as 0 (so the earliest of a tie).
    // Chosen inside the store over the rows' dates and `key` alone, so that only that hour is
    // read whole; none when the contexts show other hours than the file (walk the hours with
    // topHourOf then); null when there is no such hour or the store cannot answer.
    std::optional<std::shared_ptr<WSHour>> topHourOfNewestImport(const Number& uid, const OVTimeRange& range,
                                                                 std::size_t limit, const std::string& key);
    // The same choice over hours of the newest import, earliest date first.
    static std::shared_ptr<WSHour> topHourOf(const std::vector<std::shared_ptr<WSHour>>& hours, const OVTimeRange& range,
                                             const std::string& key);
    // Earliest date first, whatever their insertion time.
    std::vector<std::shared_ptr<WSRange>> intervals(const Number& uid, const OVTimeRange& range, std::size_t limit);

    // Deletes every record the clean-up template `name` selects for `date`; throws pf::Exception
    // when the store cannot be read, so the clean-up ends as failed.
    void deleteRecords(const char* name, pf::Date date);

private:
    std::optional<pf::FetchRequest> newestFirst(const char* name, const pf::Dictionary& variables,
                                                std::size_t limit) const;
    pf::ManagedObjectList fetch(const char* name, const pf::Dictionary& variables, std::size_t limit);
    static pf::Dictionary windowOf(const Number& uid, const OVTimeRange& range);

    pf::ManagedObjectContext& context_;
    const pf::ManagedObjectModel& model_;
};

}  // namespace vbase
