/*
 * Turns dated records into parallel lists of times, modification times and records, trims them to
 * a window and merges several such lists into one ascending time axis. frames() builds the lists,
 * cut() takes a stretch of them, store() and read() carry them through a dictionary, and merge()
 * works on whatever lists it is given. The methods share no state; stepsSetting() alone reads the
 * user defaults. An index must mean the same frame in the times and modification times, so code
 * that adds a time here adds a modification time with it.
 */
#include "Veltrano/maps/screen/MapFrameWindow.h"

#include <algorithm>
#include <cmath>

#include "VeltranoBaseFramework/maps/frames/MapFrameListKeys.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace app {

namespace {

constexpr const char* kNumImgKey = "numImg";
constexpr const char* kDtgsKey = "dtgs";
constexpr const char* kMtimesKey = "mtimes";
constexpr const char* kDtgDictsKey = "dtgDicts";

// Looks the key up without inserting it. A missing key and a value that is no array both give a
// null pointer.
const pf::Array* arrayAt(const pf::Dictionary& entry, const char* key) {
    const auto found = entry.find(key);
    return found == entry.end() ? nullptr : found->second.array();
}

}  // namespace

MapFrameWindow::Frames MapFrameWindow::frames(const pf::Array& records) {
    Frames out;
    std::size_t undated = 0;
    for (const pf::Value& record : records) {
        // A time that is not finite counts as missing: a NaN has no place in the order merge()
        // sorts by, and its distance in closestIndex() would never compare as smaller.
        const auto time = record[vbase::MapDTGKey].dateValue();
        if (!record.dictionary() || !time || !std::isfinite(time->timeIntervalSince1970())) {
            ++undated;
            continue;
        }
        out.dtgs.push_back(*time);
        const auto mtime = record[vbase::MapMTimeKey].dateValue();
        // The null value keeps the lists in step; leaving it out would shift the modification
        // times of the frames behind it.
        out.mtimes.emplace_back(mtime ? pf::Value(*mtime) : pf::Value());
        out.dtgDicts.push_back(record);
    }
    if (undated) pf::Log::write("frame list: " + std::to_string(undated) + " records without a time left out");
    return out;
}

// With 30 frames and 2 steps, 10 are wanted. If frame 25 is nearest, the start moves back to 20
// and frames 20 to 29 remain; if frame 5 is nearest, frames 5 to 14 do. With 8 frames the start is
// 0 and the whole list is kept.
MapFrameWindow::Frames MapFrameWindow::cut(const Frames& all, std::int64_t steps, pf::Date now) {
    const auto count = static_cast<std::int64_t>(all.dtgs.size());
    const std::int64_t wanted = kFramesPerStep * std::max<std::int64_t>(steps, 1);
    const std::int64_t nearest = closestIndex(all.dtgs, now);
    const std::int64_t start = std::min(nearest, std::max<std::int64_t>(count - wanted, 0));
    const std::int64_t length = count <= wanted ? count : wanted;
    Frames out;
    for (std::int64_t i = start; i < start + length && i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        out.dtgs.push_back(all.dtgs[at]);
        // A modification list shorter than the times is filled up with nulls, while the records
        // simply end early.
        out.mtimes.push_back(at < all.mtimes.size() ? all.mtimes[at] : pf::Value());
        if (at < all.dtgDicts.size()) out.dtgDicts.push_back(all.dtgDicts[at]);
    }
    return out;
}

// Lists with the times 10, 20, 30 and 30, 40 give 10, 20, 30, 40; the modification time of 30
// comes from the first list, and lastObsIndex is 2.
MapFrameWindow::Merged MapFrameWindow::merge(const std::vector<Frames>& lists) {
    Merged out;
    for (const Frames& list : lists) out.dtgs.insert(out.dtgs.end(), list.dtgs.begin(), list.dtgs.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(out.dtgs.begin(), out.dtgs.end());
    out.dtgs.erase(std::unique(out.dtgs.begin(), out.dtgs.end()), out.dtgs.end());
    for (const pf::Date& time : out.dtgs) {
        pf::Value mtime;
        for (const Frames& list : lists) {
            const auto found = std::find(list.dtgs.begin(), list.dtgs.end(), time);
            if (found == list.dtgs.end()) continue;
            const auto at = static_cast<std::size_t>(found - list.dtgs.begin());
            if (at < list.mtimes.size()) mtime = list.mtimes[at];
            // The first list holding the time decides, even if its modification time is null;
            // later lists are not asked.
            break;
        }
        out.mtimes.push_back(std::move(mtime));
    }
    if (!lists.empty() && !lists.front().dtgs.empty()) {
        // The last time of the first list is taken as its newest, which requires that list to
        // ascend. The time is in the merged axis, so the search lands exactly on it.
        const auto found = std::lower_bound(out.dtgs.begin(), out.dtgs.end(), lists.front().dtgs.back());
        out.lastObsIndex = found - out.dtgs.begin();
    }
    return out;
}

std::int64_t MapFrameWindow::closestIndex(const std::vector<pf::Date>& times, pf::Date time) {
    std::int64_t best = 0;
    double bestDistance = INFINITY;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double distance = std::fabs(times[i].timeIntervalSince1970() - time.timeIntervalSince1970());
        // The strict comparison lets the earlier index win a tie: for the times 0 and 10, asking
        // for 5 gives index 0.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::int64_t>(i);
        }
    }
    return best;
}

std::int64_t MapFrameWindow::stepsSetting() {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // An unset number gives the default of 2, whereas a stored 0 or negative number is raised to
    // 1.
    if (!defaults.hasObjectForKey(kNumImgKey)) return kDefaultSteps;
    return std::max<std::int64_t>(defaults.integerForKey(kNumImgKey), 1);
}

// Replaces these three keys and leaves the rest of the entry as it was.
void MapFrameWindow::store(const Frames& frames, pf::Dictionary& entry) {
    pf::Array dtgs;
    for (const pf::Date& time : frames.dtgs) dtgs.emplace_back(time);
    entry[kDtgsKey] = pf::Value(std::move(dtgs));
    entry[kMtimesKey] = pf::Value(frames.mtimes);
    entry[kDtgDictsKey] = pf::Value(frames.dtgDicts);
}

MapFrameWindow::Frames MapFrameWindow::read(const pf::Dictionary& entry) {
    Frames out;
    if (const pf::Array* dtgs = arrayAt(entry, kDtgsKey)) {
        for (const pf::Value& time : *dtgs) {
            if (auto date = time.dateValue()) out.dtgs.push_back(*date);
        }
    }
    if (const pf::Array* mtimes = arrayAt(entry, kMtimesKey)) out.mtimes = *mtimes;
    if (const pf::Array* dicts = arrayAt(entry, kDtgDictsKey)) out.dtgDicts = *dicts;
    return out;
}

}  // namespace app
