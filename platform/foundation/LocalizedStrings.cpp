/*
 * Reads a table of entries written as "key" = "value"; and offers lookup by key. The bytes are
 * first brought to UTF-8 according to their byte order mark. A reader then moves one position
 * through the text, each helper leaving it just behind what it consumed. The first problem ends
 * the reading and is reported with its line, and the partly filled table is dropped, so a caller
 * gets the whole table or none.
 */
#include "platform/foundation/LocalizedStrings.h"

#include <algorithm>
#include <cstdint>

namespace pf {

namespace {

// Stands in for a surrogate without its partner, which valid UTF-8 cannot carry.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Writes one code point as one to four bytes, six bits in each byte after the first. For example,
// 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC. Surrogates are not caught here, so callers must
// replace them first.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
// Both halves must have been checked before. D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
// 0x1F600.
char32_t combine(char32_t high, char32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }

std::string utf16ToUtf8(const Data& bytes, bool bigEndian) {
    std::string out;
    auto unitAt = [&](std::size_t i) -> char32_t {
        return bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]);
    };
    // Starts at 2 to step over the byte order mark.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char32_t unit = unitAt(i);
        // The bound on i + 3 makes sure that a whole second unit exists before it is read.
        if (isHighSurrogate(unit) && i + 3 < bytes.size() && isLowSurrogate(unitAt(i + 2))) {
            appendUtf8(out, combine(unit, unitAt(i + 2)));
            // Together with the loop's own step this passes all four bytes of the pair.
            i += 2;
        } else {
            appendUtf8(out, isHighSurrogate(unit) || isLowSurrogate(unit) ? kReplacementCharacter : unit);
        }
    }
    return out;
}

// UTF-16 is recognised only by its byte order mark, and an odd length is refused because the last
// unit would be cut in half. Anything else is taken as UTF-8 without validation.
std::optional<std::string> decodeText(const Data& bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        if (bytes.size() % 2) return std::nullopt;
        return utf16ToUtf8(bytes, false);
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        if (bytes.size() % 2) return std::nullopt;
        return utf16ToUtf8(bytes, true);
    }
    // A UTF-8 mark has to go, since the reader does not treat it as blank and would fail where it
    // expects the first quote.
    std::size_t skip = (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads entries one token at a time; `problem` names the first thing that went wrong.
class TableReader {
public:
    explicit TableReader(std::string_view text) : text_(text) {}

    // Each entry must end with its semicolon, including the last one. A repeated key keeps the
    // last value, and text holding only blanks and comments gives an empty table. An unterminated
    // comment also ends the loop, which is why the result depends on whether a problem was
    // recorded.
    bool read(std::map<std::string, std::string, std::less<>>& entries) {
        while (skipBlanksAndComments() && !atEnd()) {
            std::optional<std::string> key = quoted();
            if (!key || !skipBlanksAndComments() || !expect('=')) return false;
            std::optional<std::string> value = skipBlanksAndComments() ? quoted() : std::nullopt;
            if (!value || !skipBlanksAndComments() || !expect(';')) return false;
            entries[*key] = std::move(*value);
        }
        return problem_.empty();
    }

    // Meaningful only after a failed read. The line is where the reader stopped: the opening line
    // for an unterminated comment, but the end of the text for an unterminated string.
    std::string problem() const {
        std::size_t line = 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + pos_, '\n'));
        return problem_ + " at line " + std::to_string(line);
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // Returns false so that callers can fail and return in one statement.
    bool fail(std::string what) {
        if (problem_.empty()) problem_ = std::move(what);
        return false;
    }

    bool expect(char c) {
        if (atEnd() || text_[pos_] != c) return fail(std::string("expected '") + c + "'");
        ++pos_;
        return true;
    }

    // Loops because blanks and comments may alternate. False means an unterminated comment;
    // reaching the end of the text is a success.
    bool skipBlanksAndComments() {
        for (;;) {
            while (!atEnd() && std::string_view(" \t\r\n\f\v").find(text_[pos_]) != std::string_view::npos) ++pos_;
            if (text_.substr(pos_).starts_with("//")) {
                std::size_t end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (text_.substr(pos_).starts_with("/*")) {
                std::size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) return fail("unterminated comment");
                pos_ = end + 2;
            } else {
                return true;
            }
        }
    }

    // Reads exactly four hex digits, "00e9" giving 0xE9. The position moves only when all four are
    // valid.
    std::optional<char32_t> unicodeEscape() {
        if (pos_ + 4 > text_.size()) return std::nullopt;
        char32_t unit = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            int digit = hexValue(text_[pos_ + i]);
            if (digit < 0) return std::nullopt;
            unit = unit * 16 + static_cast<char32_t>(digit);
        }
        pos_ += 4;
        return unit;
    }

    bool escape(std::string& out) {
        if (atEnd()) return fail("unterminated string");
        char c = text_[pos_++];
        switch (c) {
            case 'n': out += '\n'; return true;
            case 't': out += '\t'; return true;
            case 'r': out += '\r'; return true;
            case 'U': case 'u': break;
            default: out += c; return true;
        }
        std::optional<char32_t> unit = unicodeEscape();
        if (!unit) return fail("bad \\U escape");
        // A character beyond 0xFFFF takes two escapes, so \UD83D\UDE00 yields one character. If
        // the second is not a low surrogate, the position goes back and it is read by itself:
        // \UD83D\U0041 gives the replacement character and then "A".
        if (isHighSurrogate(*unit) && text_.substr(pos_).starts_with("\\U")) {
            std::size_t saved = pos_;
            pos_ += 2;
            std::optional<char32_t> low = unicodeEscape();
            if (low && isLowSurrogate(*low)) {
                appendUtf8(out, combine(*unit, *low));
                return true;
            }
            pos_ = saved;
        }
        appendUtf8(out, isHighSurrogate(*unit) || isLowSurrogate(*unit) ? kReplacementCharacter : *unit);
        return true;
    }

    // Scanning byte by byte is enough, because no byte of a multi-byte UTF-8 character equals a
    // quote or a backslash. Line breaks inside the quotes are kept as text.
    std::optional<std::string> quoted() {
        if (!expect('"')) return std::nullopt;
        std::string out;
        while (!atEnd()) {
            char c = text_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (!escape(out)) return std::nullopt;
        }
        fail("unterminated string");
        return std::nullopt;
    }

    std::string_view text_;
    // Never passes the end of the text; substr would throw if it did.
    std::size_t pos_ = 0;
    std::string problem_;
};

}  // namespace

std::optional<LocalizedStrings> LocalizedStrings::parse(const Data& bytes, Error* error) {
    std::optional<std::string> text = decodeText(bytes);
    if (!text) {
        if (error) *error = Error::withDescription(kErrorDomain, 1, "odd length of UTF-16 text");
        return std::nullopt;
    }
    LocalizedStrings table;
    // The reader only views the text, so the decoded string must outlive it.
    TableReader reader(*text);
    if (!reader.read(table.entries_)) {
        if (error) *error = Error::withDescription(kErrorDomain, 2, reader.problem());
        return std::nullopt;
    }
    return table;
}

// The pointer refers into this table and is valid only as long as the entry exists. Null means the
// key is absent, while an empty translation gives a pointer to an empty string.
const std::string* LocalizedStrings::find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace pf
