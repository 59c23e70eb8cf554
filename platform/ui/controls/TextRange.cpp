#include "platform/ui/controls/TextRange.h"

namespace pf::ui {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The byte where the last character of `text` begins.
std::size_t lastCharacterStart(const std::string& text) {
    std::size_t at = text.size();
    while (at > 0) {
        --at;
        if (!isContinuation(static_cast<unsigned char>(text[at]))) break;
    }
    return at;
}

}  // namespace

std::size_t TextRange::lengthOf(const std::string& text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isContinuation(byte)) continue;
        // Four-byte sequences lie outside the basic plane: two units each.
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

TextRange TextRange::lastCharacter(const std::string& text) {
    if (text.empty()) return {};
    const std::string last = text.substr(lastCharacterStart(text));
    const std::size_t length = lengthOf(last);
    return {lengthOf(text) - length, length};
}

std::string TextRange::withoutLastCharacter(const std::string& text) { return text.substr(0, lastCharacterStart(text)); }

}  // namespace pf::ui
