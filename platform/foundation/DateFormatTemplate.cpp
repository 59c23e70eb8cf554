/*
 * Asks ICU for a locale's best pattern for a template and keeps each answer for the life of the
 * process, keyed by template and locale identifier. The mutex guards only the map: the pattern is
 * worked out between two short locks, so a slow load does not hold up threads whose answer is
 * already kept.
 */
#include "platform/foundation/DateFormatTemplate.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include <unicode/dtptngen.h>
#include <unicode/unistr.h>

#include "platform/foundation/Locale.h"

namespace pf {

namespace {

std::string bestPattern(std::string_view fields, const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale.icuLocale(), status));
    // The caller keeps this fallback like a real answer, so a failed lookup is not tried again.
    if (U_FAILURE(status) || !generator) return std::string(fields);
    const icu::UnicodeString pattern =
        generator->getBestPattern(icu::UnicodeString::fromUTF8(icu::StringPiece(fields.data(), static_cast<int32_t>(fields.size()))), status);
    if (U_FAILURE(status)) return std::string(fields);
    std::string out;
    pattern.toUTF8String(out);
    return out;
}

}  // namespace

std::string DateFormatTemplate::dateFormatFromTemplate(std::string_view fields, const Locale& locale) {
    // ICU loads a locale's whole pattern data to answer; screens ask for the same few templates
    // for every row they fill.
    static std::mutex keptMutex;
    static std::map<std::pair<std::string, std::string>, std::string, std::less<>> kept;
    std::pair<std::string, std::string> key(std::string(fields), locale.identifier());
    {
        const std::lock_guard lock(keptMutex);
        if (const auto found = kept.find(key); found != kept.end()) return found->second;
    }
    std::string pattern = bestPattern(fields, locale);
    const std::lock_guard lock(keptMutex);
    // Two threads may miss together and both work out the pattern; emplace keeps the first and
    // both return that one.
    return kept.emplace(std::move(key), std::move(pattern)).first->second;
}

}  // namespace pf
