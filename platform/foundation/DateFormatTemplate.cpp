#include "platform/foundation/DateFormatTemplate.h"

#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/unistr.h>

#include "platform/foundation/Locale.h"

namespace pf {

std::string DateFormatTemplate::dateFormatFromTemplate(std::string_view fields, const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale.icuLocale(), status));
    if (U_FAILURE(status) || !generator) return std::string(fields);
    const icu::UnicodeString pattern =
        generator->getBestPattern(icu::UnicodeString::fromUTF8(icu::StringPiece(fields.data(), static_cast<int32_t>(fields.size()))), status);
    if (U_FAILURE(status)) return std::string(fields);
    std::string out;
    pattern.toUTF8String(out);
    return out;
}

}  // namespace pf
