#include "VeltranoBaseFramework/data/extensions/ISO8601Date.h"

#include "platform/foundation/Locale.h"

namespace vbase {

namespace {

constexpr const char* kISO8601Pattern = "yyyy-MM-dd'T'HH:mm:ssZZZ";
constexpr const char* kISO8601ColonZonePattern = "yyyy-MM-dd'T'HH:mm:ssZZZZZ";
// Machine-readable dates must not follow the user's settings.
constexpr const char* kFixedLocale = "en_US_POSIX";

struct FixedLocaleFormatter : pf::DateFormatter {
    explicit FixedLocaleFormatter(const char* pattern) {
        setLocale(pf::Locale(kFixedLocale));
        setDateFormat(pattern);
    }
};

}  // namespace

pf::DateFormatter& iso8601Formatter() {
    // Built once, also when the first uses race; the formatter locks each use itself.
    static FixedLocaleFormatter shared(kISO8601Pattern);
    return shared;
}

std::optional<pf::Date> dateFromISO8601(std::string_view text) {
    const FixedLocaleFormatter formatter(kISO8601ColonZonePattern);
    return formatter.dateFromString(text);
}

}  // namespace vbase
