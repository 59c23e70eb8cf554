/*
 * Reads weather records for one location out of the store and clears old ones. Reads turn a model
 * template into a request sorted by newest insertion and cut to a limit, then cast the objects to
 * their record class. Days and hours are further narrowed to the newest import, judged by
 * insertion times, and put in date order. The top hour can be found in two ways that share the
 * same small rules: inside the fetch over light rows, or over hours already loaded. Failed reads
 * are logged and give an empty, null or absent result, while a failed deletion throws.
 */
#include "VeltranoBaseFramework/data/weather/WeatherStoreReader.h"

#include <algorithm>
#include <cmath>

#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/records/WSRange.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/StoreError.h"

namespace vbase {

namespace {

using Model = WeatherStoreModel;

// A missing date still yields an entry, holding an empty value, so both window variables are
// handed to the template in every case.
pf::Value dateOrNull(const std::optional<pf::Date>& date) { return date ? pf::Value(*date) : pf::Value(); }

template <class Record>
std::vector<std::shared_ptr<Record>> recordsOf(const pf::ManagedObjectList& objects) {
    std::vector<std::shared_ptr<Record>> records;
    records.reserve(objects.size());
    for (const auto& object : objects) {
        // An object of another class is dropped without a message, so the result can be shorter
        // than the fetched list.
        if (auto record = std::dynamic_pointer_cast<Record>(object)) records.push_back(std::move(record));
    }
    return records;
}

// Records without a date come first, as the store sorts them. Each date is read once, not at
// every comparison.
template <class Pointer>
std::vector<Pointer> sortedByDate(std::vector<Pointer> records) {
    std::vector<std::pair<std::optional<pf::Date>, Pointer>> dated;
    dated.reserve(records.size());
    for (auto& record : records) {
        // Read before the move on the next line, which leaves `record` empty.
        std::optional<pf::Date> date = record->date();
        dated.emplace_back(date, std::move(record));
    }
    // Stable, so records with equal dates keep their incoming order; after a fetch that means the
    // more recently inserted one stays first. An empty optional compares lower than any date.
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The pointers go back into the vector they were moved out of, which still has the same
    // length.
    for (std::size_t i = 0; i < dated.size(); ++i) records[i] = std::move(dated[i].second);
    return records;
}

// Whether a record inserted at `at` belongs to the import that began at `from`.
bool insertedSince(const std::optional<pf::Date>& at, const pf::Date& from, bool strict) {
    // A record without an insertion time belongs to no import, whatever `strict` says.
    return at && (strict ? *at > from : *at >= from);
}

// Whether a step ending at `end` lies in a range starting at `start` (the step ending at the start
// belongs to the day before).
bool endsAfter(const std::optional<pf::Date>& end, const std::optional<pf::Date>& start) {
    // Without a start every step passes, even an undated one; with a start, an undated step is
    // refused.
    return !start || (end && *end > *start);
}

// Whether a step takes the lead from the strongest so far: a higher weight, or the same weight
// ending earlier (over steps in date order that never happens, and the first highest stays).
bool takesTheLead(double weight, const std::optional<pf::Date>& end, double topWeight, const std::optional<pf::Date>& topEnd) {
    // With equal weights at 14:00 and 09:00, the 09:00 step leads in whichever order the two
    // arrive.
    return weight > topWeight || (weight == topWeight && end < topEnd);
}

// The records inserted after the newest insertion minus `window` (at that moment too unless `strict`).
// Each insertion time is read once.
template <class Pointer>
std::vector<Pointer> ofNewestImport(const std::vector<Pointer>& records, double window, bool strict) {
    // Kept parallel to `records`: index i in both refers to the same record, which the second loop
    // relies on.
    std::vector<std::optional<pf::Date>> insertions;
    insertions.reserve(records.size());
    std::optional<pf::Date> newest;
    for (const auto& record : records) {
        insertions.push_back(record->insertDtg());
        const std::optional<pf::Date>& inserted = insertions.back();
        if (inserted && (!newest || *inserted > *newest)) newest = inserted;
    }
    // If no record carries an insertion time there is no import to measure from, and all of them
    // are left out.
    if (!newest) return {};
    // For a window of 60 seconds and a newest insertion at 12:00:00, `from` is 11:59:00. A record
    // inserted at exactly 11:59:00 is kept when `strict` is false and dropped when it is true.
    const pf::Date from = newest->dateByAddingTimeInterval(-window);
    std::vector<Pointer> kept;
    kept.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (insertedSince(insertions[i], from, strict)) kept.push_back(records[i]);
    }
    return kept;
}

// A missing or infinite value weighs as 0, so that it never beats a real one.
double weightOf(const pf::Value& value) {
    const std::optional<Number> number = Number::fromValue(value);
    const double weight = number ? number->doubleValue() : 0;
    // NaN ends up as 0 here too; left in, it would make every later comparison of weights false.
    return std::isfinite(weight) ? weight : 0;
}

// The step ending after the range's start with the highest weight (ties keep the earlier).
template <class Pointer, class Weigh>
Pointer strongestOf(const std::vector<Pointer>& hours, const OVTimeRange& range, const Weigh& weigh) {
    const std::optional<pf::Date> start = range.startDtg();
    Pointer top{};
    std::optional<pf::Date> topEnd;
    double topWeight = 0;
    for (const Pointer& hour : hours) {
        if (!hour) continue;
        const std::optional<pf::Date> date = hour->date();
        if (!endsAfter(date, start)) continue;
        const double weight = weigh(*hour);
        // The first step in range is taken whatever its weight, so hours that all weigh 0 still
        // give a result. Weights 0.2, 1.5 and 1.5 at 10:00, 11:00 and 12:00 choose 11:00.
        if (top && !takesTheLead(weight, date, topWeight, topEnd)) continue;
        top = hour;
        topEnd = date;
        topWeight = weight;
    }
    return top;
}

}  // namespace

WeatherStoreReader::WeatherStoreReader(pf::ManagedObjectContext& context, const pf::ManagedObjectModel& model)
    : context_(context), model_(model) {}

std::optional<std::size_t> WeatherStoreReader::observationCount(const Number& uid, std::size_t limit) {
    const std::optional<pf::FetchRequest> request =
        newestFirst(Model::kConcreteObsFetchRequest, {{"UID", uid.toValue()}}, limit);
    // An absent result means the count is unknown, which callers can tell apart from a count of
    // zero.
    if (!request) return std::nullopt;
    pf::Error error;
    const std::optional<std::size_t> count = context_.count(*request, &error);
    if (!count) pf::Log::write("stored observations could not be counted: " + error.description());
    return count;
}

std::vector<std::shared_ptr<WSObs>> WeatherStoreReader::observations(const Number& uid, std::size_t limit) {
    return recordsOf<WSObs>(fetch(Model::kConcreteObsFetchRequest, {{"UID", uid.toValue()}}, limit));
}

std::shared_ptr<WSDay> WeatherStoreReader::newestDay(const Number& uid, const OVTimeRange& range) {
    // With a limit of 1 and the newest insertion first, this is the day inserted last within the
    // window, not the day with the latest date.
    const auto days = recordsOf<WSDay>(fetch(Model::kDayFetchRequest, windowOf(uid, range), 1));
    return days.empty() ? nullptr : days.front();
}

std::vector<std::shared_ptr<WSDay>> WeatherStoreReader::daysOfNewestImport(const Number& uid, const OVTimeRange& range,
                                                                           std::size_t limit) {
    const auto days = recordsOf<WSDay>(fetch(Model::kDayFetchRequest, windowOf(uid, range), limit));
    // Not strict, unlike the hours: a day inserted exactly at the edge of the window still counts
    // as part of the import.
    const auto kept = ofNewestImport(days, kDayImportWindow, false);
    auto sorted = sortedByDate(kept);
    // `kept` is in insertion order and `sorted` in date order. The context is saved only when the
    // two begin with different records, so this read can write out pending changes; a failed save
    // is logged and the days are returned all the same. The emptiness test guards both front()
    // calls.
    if (!kept.empty() && kept.front() != sorted.front()) {
        if (pf::Error error = context_.save()) pf::Log::write("saving after reading days failed: " + error.description());
    }
    return sorted;
}

std::vector<std::shared_ptr<WSHour>> WeatherStoreReader::hoursOfNewestImport(const Number& uid,
                                                                             const OVTimeRange& range,
                                                                             std::size_t limit) {
    const auto hours = recordsOf<WSHour>(fetch(Model::kHoursFetchRequest, windowOf(uid, range), limit));
    // The limit has already cut the oldest insertions in the fetch, so the newest import is the
    // last to lose hours to it. Filtering comes before sorting, which leaves fewer records to
    // sort.
    return sortedByDate(ofNewestImport(hours, kHourImportWindow, true));
}

std::optional<std::shared_ptr<WSHour>> WeatherStoreReader::topHourOfNewestImport(const Number& uid,
                                                                                 const OVTimeRange& range,
                                                                                 std::size_t limit,
                                                                                 const std::string& key) {
    std::optional<pf::FetchRequest> request = newestFirst(Model::kHoursFetchRequest, windowOf(uid, range), limit);
    // Converts to a present optional holding a null pointer: the question was answered and there
    // is no hour. An absent optional is kept for the one case further down.
    if (!request) return nullptr;
    const pf::EntityDescription& entity = model_.requireEntity(Model::kHourEntity);
    // Positions of the attributes within the entity, looked up once so that the pass can index
    // each row directly.
    const std::size_t date = entity.requireAttribute(WeatherKeys::date);
    const std::size_t inserted = entity.requireAttribute(WeatherKeys::insertDtg);
    const std::size_t weighed = entity.requireAttribute(key);
    // The walk's choice (ofNewestImport, then strongestOf over the hours in date order) in one
    // pass over the light rows in fetch order, by the same rules: the earlier date breaks a tie,
    // then the earlier row, as the stable sort by date has it.
    auto choose = [=](const std::vector<pf::ObjectSnapshot>& rows) {
        std::optional<pf::Date> newest;
        for (const pf::ObjectSnapshot& row : rows) {
            const std::optional<pf::Date> at = row.attributes[inserted].dateValue();
            if (at && (!newest || *at > *newest)) newest = at;
        }
        if (!newest) return std::vector<std::int64_t>{};
        // Window and strictness are the ones hoursOfNewestImport uses. Changing them on one side
        // only would let this method and topHourOf choose different hours for the same data.
        const pf::Date from = newest->dateByAddingTimeInterval(-kHourImportWindow);
        const std::optional<pf::Date> start = range.startDtg();
        const pf::ObjectSnapshot* top = nullptr;
        std::optional<pf::Date> topEnd;
        double topWeight = 0;
        for (const pf::ObjectSnapshot& row : rows) {
            if (!insertedSince(row.attributes[inserted].dateValue(), from, true)) continue;
            const std::optional<pf::Date> end = row.attributes[date].dateValue();
            if (!endsAfter(end, start)) continue;
            const double weight = weightOf(row.attributes[weighed]);
            if (top && !takesTheLead(weight, end, topWeight, topEnd)) continue;
            // Points into `rows`, which stays unchanged during the pass; only the primary key
            // leaves the chooser.
            top = &row;
            topEnd = end;
            topWeight = weight;
        }
        return top ? std::vector<std::int64_t>{top->id.primaryKey} : std::vector<std::int64_t>{};
    };
    // The rows need just these three attributes: the date for range and ties, the insertion time
    // for the import, and `key` for the weight. The chooser names at most one row, so at most one
    // hour comes back.
    request->setSelection({{WeatherKeys::date, WeatherKeys::insertDtg, key}, choose});
    pf::Error error;
    const std::optional<pf::ManagedObjectList> found = context_.fetch(*request, &error);
    if (!found) {
        // The store reports that it cannot answer in this form. The absent optional lets the
        // caller tell this from "no such hour" and is not logged as a failure.
        if (error.domain() == pf::StoreError::kDomain && error.code() == pf::StoreError::kNeedsFileState) return std::nullopt;
        pf::Log::write(std::string("weather store read of the top hour failed: ") + error.description());
        return nullptr;
    }
    const auto hours = recordsOf<WSHour>(*found);
    return hours.empty() ? nullptr : hours.front();
}

std::shared_ptr<WSHour> WeatherStoreReader::topHourOf(const std::vector<std::shared_ptr<WSHour>>& hours,
                                                      const OVTimeRange& range, const std::string& key) {
    // Works on hours the caller already holds, without a fetch. Null entries are skipped, and the
    // hours need not be in date order, since ties are settled by date.
    return strongestOf(hours, range, [&key](const WSHour& hour) { return weightOf(hour.value(key)); });
}

std::vector<std::shared_ptr<WSRange>> WeatherStoreReader::intervals(const Number& uid, const OVTimeRange& range,
                                                                    std::size_t limit) {
    // No narrowing to the newest import here: intervals from different insertions can stand side
    // by side, and where two share a date the later inserted comes first.
    return sortedByDate(recordsOf<WSRange>(fetch(Model::kRangeFetchRequest, windowOf(uid, range), limit)));
}

void WeatherStoreReader::deleteRecords(const char* name, pf::Date date) {
    // The model's clean-up templates compare with "less than", so a record dated exactly `date`
    // stays. The request gets no limit, so one call covers all matching records.
    const std::optional<pf::FetchRequest> request = model_.fetchRequestFromTemplate(name, {{"DATE", date}});
    if (!request) throw pf::Exception("WeatherStoreException", std::string("the store has no template ") + name);
    pf::Error error;
    const std::optional<pf::ManagedObjectList> found = context_.fetch(*request, &error);
    // Throws where the reads would log and return nothing, so a clean-up that did not happen
    // cannot pass for one that found no old records.
    if (!found) throw pf::Exception("WeatherStoreException", "old records could not be read: " + error.description());
    // Deletes in the context only; nothing here saves it, so that is left to the caller.
    for (const auto& object : *found) context_.deleteObject(object);
}

std::optional<pf::FetchRequest> WeatherStoreReader::newestFirst(const char* name, const pf::Dictionary& variables,
                                                                std::size_t limit) const {
    try {
        std::optional<pf::FetchRequest> request = model_.fetchRequestFromTemplate(name, variables);
        if (!request) {
            pf::Log::write(std::string("the weather store has no template ") + name);
            return std::nullopt;
        }
        // Descending by insertion time. The limit below therefore keeps the latest inserted
        // records: of 50 matches with a limit of 20, the 30 oldest insertions fall away.
        request->setSortDescriptors({{WeatherKeys::insertDtg, false}});
        request->setFetchOffset(0);
        request->setFetchLimit(limit);
        request->setShouldRefreshRefetchedObjects(true);
        return request;
    } catch (const pf::Exception& e) {
        // A template that throws while being filled is treated like a missing one, so callers have
        // a single failure case to handle.
        pf::Log::write(std::string("weather store template ") + name + ": " + e.what());
        return std::nullopt;
    }
}

pf::ManagedObjectList WeatherStoreReader::fetch(const char* name, const pf::Dictionary& variables, std::size_t limit) {
    const std::optional<pf::FetchRequest> request = newestFirst(name, variables, limit);
    // An unusable template was already logged by newestFirst. The empty list returned here looks
    // the same to callers as a query without matches.
    if (!request) return {};
    pf::Error error;
    std::optional<pf::ManagedObjectList> found = context_.fetch(*request, &error);
    if (found) return std::move(*found);
    pf::Log::write(std::string("weather store read ") + name + " failed: " + error.description());
    return {};
}

pf::Dictionary WeatherStoreReader::windowOf(const Number& uid, const OVTimeRange& range) {
    // The names must match the variables in the model's window templates. Both bounds are included
    // there, which is why the top-hour search tests again that a step ends after the start.
    return {{"UID", uid.toValue()},
            {"DATE_2000", dateOrNull(range.startDtg())},
            {"DATE_END_2000", dateOrNull(range.endDtg())}};
}

}  // namespace vbase
