#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// What the add-city search field's text turns into: the delayed search's trimmed text and its
// length, the search button's lower-cased text and the hidden command it may name.
class AddCityText {
public:
    enum class Command { BetaOn, BetaOff, ShowPushToken, HideLegacyMaps };

    AddCityText() = delete;

    // Without spaces and tabs at both ends; line breaks stay.
    static std::string trimmed(std::string_view text);
    // Characters (code points), not bytes; a malformed sequence counts as one character a byte.
    static std::size_t characterCount(std::string_view text);
    // Lower case over all of Unicode, independent of the device's language.
    static std::string lowercased(std::string_view text);
    // The command the whole text names, compared as it stands.
    static std::optional<Command> command(std::string_view lowercasedText);
};

}  // namespace app
