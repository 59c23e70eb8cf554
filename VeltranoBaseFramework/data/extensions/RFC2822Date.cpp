#include "VeltranoBaseFramework/data/extensions/RFC2822Date.h"

#include "platform/foundation/Locale.h"

namespace vbase {

namespace {

constexpr const char* kRFC2822Pattern = "EEE, dd MMM yyyy HH:mm:ss ZZ";
// Day and month names are English whatever the user's language.
constexpr const char* kRFC2822Locale = "en_US";

struct RFC2822Formatter : pf::DateFormatter {
    RFC2822Formatter() {
        setLocale(pf::Locale(kRFC2822Locale));
        setDateFormat(kRFC2822Pattern);
    }
};

}  // namespace

pf::DateFormatter& rfc2822Formatter() {
    // Built once, also when the first uses race; the formatter locks each use itself.
    static RFC2822Formatter shared;
    return shared;
}

std::optional<pf::Date> dateFromRFC2822(std::string_view text) { return rfc2822Formatter().dateFromString(text); }

}  // namespace vbase
