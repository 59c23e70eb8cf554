/*
 * Stateless text steps for a UTF-8 search field: plain byte work where ASCII is enough, ICU where
 * characters or letter case matter.
 */
#include "Veltrano/favourites/search/AddCityText.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace app {

std::string AddCityText::trimmed(std::string_view text) {
    // Comparing bytes cannot split a character, as UTF-8 never uses these two values inside a
    // longer sequence.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::size_t AddCityText::characterCount(std::string_view text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // "Zürich" is 7 bytes but counts as 6.
    return static_cast<std::size_t>(unicode.countChar32());
}

std::string AddCityText::lowercased(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale turns "I" into "i" even on a Turkish device.
    unicode.toLower(icu::Locale::getRoot());
    std::string lower;
    unicode.toUTF8String(lower);
    return lower;
}

std::optional<AddCityText::Command> AddCityText::command(std::string_view lowercasedText) {
    // The match is exact, so a trailing space gives nullopt.
    if (lowercasedText == "sky lux") return Command::BetaOn;
    if (lowercasedText == "sky dusk") return Command::BetaOff;
    if (lowercasedText == "orbitleaf") return Command::ShowPushToken;
    if (lowercasedText == "tuck olden atlas") return Command::HideLegacyMaps;
    return std::nullopt;
}

}  // namespace app
