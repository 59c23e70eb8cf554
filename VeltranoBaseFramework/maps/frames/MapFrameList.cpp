/*
 * Picks frames and frame times out of a stored frame list without changing it. Both list methods
 * get their times from sortedTimes, which accepts a missing list and skips entries that are not
 * dates; frameDictionaries then joins times and entries by equal time.
 */
#include "VeltranoBaseFramework/maps/frames/MapFrameList.h"

#include <algorithm>
#include <map>
#include <vector>

#include "VeltranoBaseFramework/maps/frames/MapFrameListKeys.h"

namespace vbase {

namespace {

// Sorts a copy of the dates. Equal times are all kept, so a time listed twice yields its frame
// twice.
std::vector<pf::Date> sortedTimes(const pf::Value& content) {
    std::vector<pf::Date> times;
    const pf::Array* list = content[MapParserDTGKey].array();
    if (!list) return times;
    times.reserve(list->size());
    for (const pf::Value& time : *list) {
        if (auto date = time.dateValue()) times.push_back(*date);
    }
    std::stable_sort(times.begin(), times.end());
    return times;
}

}  // namespace

pf::Array MapFrameList::frameDictionaries(const pf::Value& content) {
    pf::Array frames;
    const pf::Array* entries = content[MapParserMTimeKey].array();
    if (!content.dictionary() || !entries) return frames;
    // The first entry of each time, found once rather than searched for every time.
    std::map<double, const pf::Value*> firstEntry;
    for (const pf::Value& entry : *entries) {
        // emplace leaves an existing key alone, which is what makes the first entry win.
        if (auto time = entry[MapDTGKey].dateValue()) firstEntry.emplace(time->timeIntervalSince1970(), &entry);
    }
    const std::vector<pf::Date> times = sortedTimes(content);
    frames.reserve(times.size());
    for (const pf::Date& time : times) {
        const auto it = firstEntry.find(time.timeIntervalSince1970());
        if (it != firstEntry.end()) frames.push_back(*it->second);
    }
    return frames;
}

pf::Array MapFrameList::frameTimeWindow(const pf::Value& content) {
    if (!content.dictionary()) return {};
    const std::vector<pf::Date> times = sortedTimes(content);
    auto first = times.begin();
    auto last = times.end();
    // With 45 times, last points at index 44 and first at index 4, so indexes 4 to 43 are
    // returned. With 40 or fewer the newest time stays in.
    if (times.size() > kWindowLength) {
        last = times.end() - 1;
        first = last - kWindowLength;
    }
    return pf::Array(first, last);
}

std::optional<std::string> MapFrameList::parameter(const pf::Value& content) {
    return content[MapParameterKey].stringValue();
}

}  // namespace vbase
