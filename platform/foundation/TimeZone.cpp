#include "platform/foundation/TimeZone.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>

#include "platform/foundation/Environment.h"

namespace pf {

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

// Offsets on earth lie within a day; the widest a clock is set to is 18 hours either way.
constexpr int kMaximumOffsetSeconds = 18 * 3600;

std::string fixedOffsetName(int seconds) {
    if (seconds == 0) return "GMT";
    const int minutes = std::abs(seconds) / 60;
    char name[16];
    std::snprintf(name, sizeof name, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return name;
}

struct Offsets {
    int32_t raw = 0;
    int32_t dst = 0;
};

// An instant far outside ICU's range fails; the standard offset is the best answer then.
Offsets offsetsAt(const icu::TimeZone& zone, Date at) {
    Offsets offsets;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(at.timeIntervalSince1970() * kMillisecondsPerSecond, false, offsets.raw, offsets.dst, status);
    if (U_FAILURE(status)) return Offsets{zone.getRawOffset(), 0};
    return offsets;
}

}  // namespace

std::optional<TimeZone> TimeZone::named(const std::string& name) {
    if (name.empty()) return std::nullopt;
    // Zones are read from the database once per thread and name: screens ask for the same few
    // names for every row they fill, and the zone data never changes while the process runs.
    constexpr std::size_t kKeptNames = 64;
    thread_local std::unordered_map<std::string, std::optional<TimeZone>> kept;
    if (const auto found = kept.find(name); found != kept.end()) return found->second;
    if (kept.size() >= kKeptNames) kept.clear();
    return kept.emplace(name, lookUp(name)).first->second;
}

std::optional<TimeZone> TimeZone::lookUp(const std::string& name) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
    // ICU answers an unknown name with its "unknown" zone rather than failing.
    icu::UnicodeString id;
    if (!zone || zone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) return std::nullopt;
    return TimeZone(std::move(zone));
}

TimeZone TimeZone::forSecondsFromGMT(int seconds) {
    seconds = std::clamp(seconds, -kMaximumOffsetSeconds, kMaximumOffsetSeconds);
    const auto id = icu::UnicodeString::fromUTF8(fixedOffsetName(seconds));
    return TimeZone(std::make_shared<icu::SimpleTimeZone>(seconds * 1000, id));
}

TimeZone TimeZone::utc() {
    static const TimeZone zone(std::make_shared<icu::SimpleTimeZone>(0, icu::UnicodeString(u"UTC")));
    return zone;
}

TimeZone TimeZone::defaultTimeZone() {
    if (auto zone = named(Environment::current().defaultTimeZoneName())) return *zone;
    return utc();
}

std::string TimeZone::name() const {
    icu::UnicodeString id;
    zone_->getID(id);
    std::string out;
    id.toUTF8String(out);
    return out;
}

int TimeZone::secondsFromGMT(Date at) const {
    const Offsets offsets = offsetsAt(*zone_, at);
    return (offsets.raw + offsets.dst) / 1000;
}

bool TimeZone::isDaylightSavingTime(Date at) const { return offsetsAt(*zone_, at).dst != 0; }

}  // namespace pf
