/*
 * Turns bytes into Base64 text and back, four characters for three bytes. Both directions work on
 * a 24-bit group, with the decode table derived from the encode alphabet so that the two cannot
 * disagree. The decoder gathers 6-bit values until a group is full, while the encoder cuts its
 * input into threes and pads the last piece.
 */
#include "VeltranoBaseFramework/data/extensions/Base64.h"

#include <algorithm>
#include <array>

namespace vbase {

namespace {

constexpr std::string_view base64EncodeLookup = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotInAlphabet = 0xFF;
// A multiple of 3, so a line always ends between groups: 48 bytes are 16 groups, or 64 characters.
constexpr std::size_t kBytesPerLine = 48;
constexpr std::string_view kLineSeparator = "\r\n";

constexpr std::array<std::uint8_t, 256> makeDecodeLookup() {
    std::array<std::uint8_t, 256> table{};
    table.fill(kNotInAlphabet);
    for (std::size_t i = 0; i < base64EncodeLookup.size(); ++i) {
        table[static_cast<unsigned char>(base64EncodeLookup[i])] = static_cast<std::uint8_t>(i);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> base64DecodeLookup = makeDecodeLookup();

// The bytes of a group of two to four 6-bit values: one fewer than the values.
void appendGroup(pf::Data& out, const std::array<std::uint8_t, 4>& group, std::size_t count) {
    // Unused places of a short group must be zero. The three values of "TWE=" fill the top 18
    // bits, and the two bytes "Ma" are read from the top 16.
    const std::uint32_t bits = (std::uint32_t{group[0]} << 18) | (std::uint32_t{group[1]} << 12) |
                               (std::uint32_t{group[2]} << 6) | std::uint32_t{group[3]};
    for (std::size_t i = 0; i + 1 < count; ++i) {
        out.push_back(static_cast<std::uint8_t>(bits >> (16 - 8 * i)));
    }
}

void appendEncodedGroup(std::string& out, std::span<const std::uint8_t> bytes) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        bits = (bits << 8) | (i < bytes.size() ? bytes[i] : 0u);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // One byte yields two characters and two bytes yield three; "=" fills the rest, so "M"
        // becomes "TQ==".
        out += i <= bytes.size() ? base64EncodeLookup[(bits >> (18 - 6 * i)) & 0x3F] : '=';
    }
}

}  // namespace

pf::Data NewBase64Decode(std::span<const std::uint8_t> text) {
    pf::Data out;
    out.reserve((text.size() + 3) / 4 * 3);
    std::array<std::uint8_t, 4> group{};
    std::size_t count = 0;
    for (const std::uint8_t byte : text) {
        const std::uint8_t value = base64DecodeLookup[byte];
        if (value == kNotInAlphabet) {
            continue;
        }
        group[count++] = value;
        if (count == group.size()) {
            appendGroup(out, group, count);
            // Clearing keeps old bits out of a short last group.
            group = {};
            count = 0;
        }
    }
    // A single left-over character holds only 6 bits, less than a byte, and is dropped.
    if (count >= 2) {
        appendGroup(out, group, count);
    }
    return out;
}

std::string NewBase64Encode(std::span<const std::uint8_t> bytes, bool separateLines) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4 + (bytes.size() / kBytesPerLine) * kLineSeparator.size());
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        if (separateLines && at > 0 && at % kBytesPerLine == 0) {
            out += kLineSeparator;
        }
        appendEncodedGroup(out, bytes.subspan(at, std::min<std::size_t>(3, bytes.size() - at)));
    }
    return out;
}

pf::Data dataFromBase64String(std::string_view text) {
    // Refuses the whole text, where NewBase64Decode would merely skip such bytes.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return {};
    }
    const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
    return NewBase64Decode(std::span<const std::uint8_t>(first, text.size()));
}

std::string base64EncodedString(const pf::Data& data) { return NewBase64Encode(data, true); }

}  // namespace vbase
