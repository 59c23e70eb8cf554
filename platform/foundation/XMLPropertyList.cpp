/*
 * Converts property lists between XML text and Value trees. Reading pushes the bytes through
 * XMLParser into Builder, which keeps a stack of open arrays and dictionaries plus one open leaf,
 * and hands each finished value to the container around it until one is left as the root. Writing
 * walks the tree recursively and appends indented lines to one string. The date, number and base64
 * helpers come in pairs, one for each direction. Steps that fail return false or none, and the
 * reason is kept as text for the caller.
 */
#include "platform/foundation/XMLPropertyList.h"

#include <unicode/unistr.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/foundation/XMLParser.h"

namespace pf {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// parseDate needs these limits because four digits can also spell the year 0, which formatDate
// would refuse to write.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;
// A character's position is its six-bit value, so base64 indexes this text and fromBase64 searches
// it.
constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the caller's characters, so it must not outlive them. Text of blanks
// alone comes back empty.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// ---- Dates: "yyyy-MM-ddTHH:mm:ssZ" in UTC ------------------------------------------------------

// `count` decimal digits from `at`, no sign.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<Date> parseDate(std::string_view text) {
    using namespace std::chrono;
    // The length is tested first, which makes the fixed positions after it valid to index. Twenty
    // characters is the form without a fraction.
    const bool shaped = text.size() >= 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
                        text[16] == ':' && text.back() == 'Z';
    if (!shaped) return std::nullopt;
    const auto y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
    const auto h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    // Second 60 is let through for leap seconds and runs on into the next minute: 23:59:60 gives
    // the same time as 00:00:00 of the following day.
    if (*y < kFirstYear || *y > kLastYear || *h > 23 || *mi > 59 || *s > 60) return std::nullopt;
    const year_month_day day{year{*y}, month{static_cast<unsigned>(*mo)}, std::chrono::day{static_cast<unsigned>(*d)}};
    // Catches what the digit checks cannot: month 0 or 13, and days the month lacks, such as
    // 2023-02-29.
    if (!day.ok()) return std::nullopt;
    double fraction = 0;
    // Whatever stands between the seconds and the final Z. For "2024-01-01T00:00:00.25Z", 23
    // characters long, this is the 3 characters ".25".
    const std::string_view rest = text.substr(19, text.size() - 20);
    if (!rest.empty()) {
        // Fractions of a second, which other writers may add.
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), fraction);
        // The leading point is required because from_chars would also take plain digits, and
        // "00:00:005Z" would pass as a fraction of 5.
        if (rest.front() != '.' || error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    }
    const std::int64_t days = sys_days{day}.time_since_epoch().count();
    // Days before 1970 are negative while the time of day still counts forwards:
    // 1969-12-31T23:59:59 is -86400 + 86399 = -1.
    const std::int64_t seconds = days * kSecondsPerDay + *h * 3600 + *mi * 60 + *s;
    return Date::fromTimeIntervalSince1970(static_cast<double>(seconds) + fraction);
}

// Whole seconds; none outside the years the format writes.
std::optional<std::string> formatDate(Date date) {
    using namespace std::chrono;
    // Rounds down, not towards zero, so -0.5 becomes -1 and is written as 23:59:59 on the last day
    // of 1969.
    const double since1970 = std::floor(date.timeIntervalSince1970());
    constexpr double kEarliest = -62135596800.0;  // 0001-01-01T00:00:00Z
    constexpr double kLatest = 253402300799.0;    // 9999-12-31T23:59:59Z
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. It
    // must come before the cast below, which is undefined for a double that does not fit the
    // integer.
    if (!(since1970 >= kEarliest && since1970 <= kLatest)) return std::nullopt;
    const auto seconds = static_cast<std::int64_t>(since1970);
    // Division rounding down, for times before 1970. For -1 it gives -(86400 / 86400) = -1,
    // leaving 86399 seconds of the day; plain division would give day 0 and a negative time of
    // day.
    const std::int64_t days = seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
    const std::int64_t ofDay = seconds - days * kSecondsPerDay;
    const year_month_day day{sys_days{std::chrono::days{days}}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()), static_cast<int>(ofDay / 3600),
                  static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60));
    return std::string(text);
}

// ---- Numbers ------------------------------------------------------------------------------------

std::optional<std::int64_t> parseInteger(std::string_view text) {
    // from_chars does not accept a plus sign, so it is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "12a" stops early and is refused, and a value beyond 64
    // bits comes back as a range error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// from_chars also understands "nan" and "infinity", so together with the dropped plus sign this
// reads every spelling formatReal writes.
std::optional<double> parseReal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The shortest text that reads back as the same double; -0 keeps its sign.
std::string formatReal(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
    char text[32];
    // A whole number comes out without a point, 1.0 as "1"; the element name "real" is what keeps
    // its type when it is read again.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

// ---- Data: base64 -------------------------------------------------------------------------------

std::string base64(const Data& bytes) {
    std::string text;
    // Four characters for each begun group of three bytes: 4 bytes need (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        // Bytes missing from the last group count as zero, so the shifts below are the same for
        // each group.
        for (std::size_t k = 0; k < 3; ++k) group = (group << 8) | (k < n ? bytes[i + k] : 0);
        // A group of n bytes fills n + 1 characters and the rest is padding. The single byte 0x4D
        // becomes the group 0x4D0000, whose first two sextets, 19 and 16, give "TQ==".
        for (std::size_t k = 0; k < 4; ++k) text += k <= n ? kBase64Alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return text;
}

// Collects six bits per character and emits three bytes at each fourth one. Blanks are skipped
// wherever they stand, so wrapped and indented data reads the same, and padding may be left out:
// "TQ" reads like "TQ==".
std::optional<Data> fromBase64(std::string_view text) {
    Data bytes;
    std::uint32_t group = 0;
    int filled = 0;
    int padding = 0;
    for (const char c : text) {
        if (isBlank(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const std::size_t sextet = kBase64Alphabet.find(c);
        // Once padding has begun, nothing but more padding or blanks may follow.
        if (sextet == std::string_view::npos || padding > 0) return std::nullopt;
        group = (group << 6) | static_cast<std::uint32_t>(sextet);
        if (++filled == 4) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            filled = 0;
        }
    }
    // A single character left over holds six bits, too few for a byte.
    if (filled == 1 || padding > 2) return std::nullopt;
    // Two characters left over hold 12 bits, of which the low 4 are filler; three hold 18 bits,
    // which are two bytes and 2 bits of filler. For "TQ" the group is 19 * 64 + 16 = 1232, and
    // 1232 >> 4 is 0x4D.
    if (filled >= 2) bytes.push_back(static_cast<std::uint8_t>(group >> (filled == 2 ? 4 : 10)));
    if (filled == 3) bytes.push_back(static_cast<std::uint8_t>(group >> 2));
    return bytes;
}

// ---- Reading ------------------------------------------------------------------------------------

// The open containers are a stack; a leaf holds no element, so the one being read is kept beside
// it and its text buffer serves every leaf of the document.
class Builder : public XMLParserDelegate {
public:
    explicit Builder(int maxDepth) : maxDepth_(maxDepth) {}

    // Handed out as a mutable reference so that read can move the tree out instead of copying it.
    std::optional<Value>& root() { return root_; }
    const std::string& why() const { return why_; }

    void didStartElement(XMLParser& parser, const std::string& name, const std::string&, const std::string&,
                         const Attributes&) override {
        // Attributes are ignored. The parser runs with namespaces off, so the name compared is the
        // one written in the document, prefix included.
        if (!start(name)) parser.abortParsing();
    }

    void didEndElement(XMLParser& parser, const std::string&, const std::string&, const std::string&) override {
        if (!end()) parser.abortParsing();
    }

    void foundCharacters(XMLParser& parser, const std::string& text) override {
        if (!characters(text)) parser.abortParsing();
    }

    // CDATA is treated like ordinary text: it adds to the open leaf, and outside one it may hold
    // blanks only.
    void foundCDATA(XMLParser& parser, const Data& block) override {
        const std::string_view text(reinterpret_cast<const char*>(block.data()), block.size());
        if (!characters(text)) parser.abortParsing();
    }

    // Keeps the first reason given, so a later failure cannot hide the cause. Returning false lets
    // callers fail and leave in one statement.
    bool fail(std::string why) {
        if (why_.empty()) why_ = std::move(why);
        return false;
    }

private:
    enum class Kind { Plist, Array, Dict };
    // One entry of the stack. An array fills `items` and a dictionary `entries`; a plist uses
    // neither, since its value goes straight to root_. The pending key lives here, not in Builder,
    // because it has to wait while a nested container is read as its value.
    struct Container {
        Kind kind;
        Array items;
        Dictionary entries;
        std::optional<std::string> key;  // of a dictionary: read, its value not yet
        bool holdsValue = false;         // of the plist element
    };

    // The elements a property list is made of, found once for each start tag (the commonest
    // first); the ones from Key on are leaves.
    enum class Element { Plist, Array, Dict, Key, String, Integer, Real, Date, Data, True, False };
    struct ElementName {
        std::string_view name;
        Element element;
    };
    static constexpr ElementName kElements[] = {
        {"key", Element::Key},   {"string", Element::String}, {"integer", Element::Integer}, {"dict", Element::Dict},
        {"array", Element::Array}, {"real", Element::Real},   {"true", Element::True},       {"false", Element::False},
        {"date", Element::Date}, {"data", Element::Data},     {"plist", Element::Plist}};

    // Names must match exactly, case included.
    static std::optional<Element> elementNamed(std::string_view name) {
        for (const ElementName& known : kElements)
            if (known.name == name) return known.element;
        return std::nullopt;
    }

    static std::string nameOf(Element element) {
        for (const ElementName& known : kElements)
            if (known.element == element) return std::string(known.name);
        return {};
    }

    // Clearing drops the previous leaf's text and also gives text_ a known state after endLeaf has
    // moved from it.
    void open(Element leaf) {
        leaf_ = leaf;
        text_.clear();
    }

    bool start(const std::string& name) {
        // root_ is set as soon as the outermost value is complete, so a second value inside the
        // plist element is refused here.
        if (root_) return fail("property list holds more than one value");
        if (leaf_) return fail("property list element <" + nameOf(*leaf_) + "> holds an element");
        const std::optional<Element> element = elementNamed(name);
        // Only the outermost element may be a plist; one further in falls through to the unknown
        // element failure.
        if (containers_.empty() && element == Element::Plist) {
            containers_.push_back(Container{Kind::Plist, {}, {}, {}, false});
            return true;
        }
        if (!containers_.empty()) {
            const Container& top = containers_.back();
            if (top.kind == Kind::Plist && top.holdsValue) return fail("property list holds more than one value");
            // Inside a dictionary, keys and values have to alternate, and top.key tells which is
            // due. With a key pending, a second key is refused; with none pending, anything but a
            // key is. The key case comes first because a key is what an empty top.key calls for.
            if (top.kind == Kind::Dict && element == Element::Key) {
                if (top.key) return fail("property list key without a value");
                open(Element::Key);
                return true;
            }
            if (top.kind == Kind::Dict && !top.key) return fail("property list value without a key");
        }
        if (element == Element::Array || element == Element::Dict) {
            // The plist element is not counted, so the limit is the same with or without it. With
            // a limit of 1 an array of strings passes and an array within an array fails, which
            // matches the check in Writer.
            if (++openContainers_ > maxDepth_) return fail("property list nested too deep");
            containers_.push_back(Container{element == Element::Array ? Kind::Array : Kind::Dict, {}, {}, {}, false});
            return true;
        }
        // A key outside a dictionary and a plist inside one are no values.
        if (!element || *element == Element::Key || *element == Element::Plist)
            return fail("property list holds an unknown element <" + name + ">");
        open(*element);
        return true;
    }

    bool characters(std::string_view text) {
        if (leaf_) {
            text_ += text;
            return true;
        }
        // The line ends and tabs that indent a document arrive here between elements and are
        // dropped.
        if (!trimmed(text).empty()) return fail("property list holds text outside a value");
        return true;
    }

    bool end() {
        // The leaf is closed before its text is converted, so the next start tag is not taken for
        // an element inside it.
        if (leaf_) return endLeaf(*std::exchange(leaf_, std::nullopt));
        Container& top = containers_.back();
        if (top.kind == Kind::Plist) {
            // Copied first, because pop_back destroys the container `top` refers to.
            const bool held = top.holdsValue;
            containers_.pop_back();
            return held || fail("property list holds no value");
        }
        --openContainers_;
        if (top.kind == Kind::Dict && top.key) return fail("property list key without a value");
        // The contents are moved out before the pop destroys them, and the pop comes before
        // deliver so that the parent is on top to receive the value.
        Value value = top.kind == Kind::Array ? Value(std::move(top.items)) : Value(std::move(top.entries));
        containers_.pop_back();
        return deliver(std::move(value));
    }

    // The text read is the value's; a string takes it as it is.
    bool endLeaf(Element leaf) {
        switch (leaf) {
        // start opens a key only with a dictionary on top, so that is where it is stored. Like a
        // string, it keeps its blanks.
        case Element::Key: containers_.back().key = std::move(text_); return true;
        case Element::String: return deliver(Value(std::move(text_)));
        case Element::True:
        case Element::False:
            // `<true></true>` with blanks between the tags is accepted; other text is not.
            if (!trimmed(text_).empty()) return fail("property list <" + nameOf(leaf) + "> holds text");
            return deliver(Value(leaf == Element::True));
        case Element::Integer: {
            const auto number = parseInteger(trimmed(text_));
            if (!number) return fail("property list integer is no 64-bit signed number: " + text_);
            return deliver(Value(static_cast<long long>(*number)));
        }
        case Element::Real: {
            const auto number = parseReal(trimmed(text_));
            if (!number) return fail("property list real is no number: " + text_);
            return deliver(Value(*number));
        }
        case Element::Date: {
            const auto date = parseDate(trimmed(text_));
            if (!date) return fail("property list date is not of the years 1 to 9999: " + text_);
            return deliver(Value(*date));
        }
        case Element::Data: {
            // No trimming is needed, as fromBase64 skips blanks itself.
            auto bytes = fromBase64(text_);
            if (!bytes) return fail("property list data is not base64");
            return deliver(Value(std::move(*bytes)));
        }
        case Element::Plist:
        case Element::Array:
        case Element::Dict: break;  // containers, never open as a leaf
        }
        return fail("property list container read as a leaf");
    }

    // Puts a finished value, leaf or container, where it belongs: into the container on top, or
    // into root_ when the document has no plist element around its value.
    bool deliver(Value&& value) {
        if (containers_.empty()) {
            root_ = std::move(value);
            return true;
        }
        Container& top = containers_.back();
        switch (top.kind) {
        case Kind::Array: top.items.push_back(std::move(value)); break;
        // Written lists come with their keys in order: the end is where each goes.
        case Kind::Dict:
            // start has refused a value without a key, so the key is present here. The position is
            // a hint; a key that occurs twice keeps its later value.
            top.entries.insert_or_assign(top.entries.end(), std::move(*top.key), std::move(value));
            // Moving from the key leaves the optional engaged with an emptied string; without the
            // reset the next key would be refused as a second one in a row.
            top.key.reset();
            break;
        case Kind::Plist:
            root_ = std::move(value);
            // Lets end tell a filled plist element from an empty one.
            top.holdsValue = true;
            break;
        }
        return true;
    }

    int maxDepth_;
    // Arrays and dictionaries now open, without the plist element.
    int openContainers_ = 0;
    std::vector<Container> containers_;
    std::optional<Element> leaf_;  // the leaf being read
    std::string text_;
    std::optional<Value> root_;
    // Stays empty when the XML itself is malformed, which tells read to use the parser's error.
    std::string why_;
};

// ---- Writing ------------------------------------------------------------------------------------

// `text` escaped for XML, or none when it holds a character XML 1.0 cannot carry. Malformed UTF-8
// is written as U+FFFD, so that the document stays readable.
std::optional<std::string> escaped(const std::string& text) {
    std::string valid;
    // The round trip through UTF-16 is what replaces malformed bytes, so the loop below can rely
    // on valid UTF-8.
    icu::UnicodeString::fromUTF8(text).toUTF8String(valid);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const auto c = static_cast<unsigned char>(valid[i]);
        // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
        const bool noCharacter = c == 0xEF && i + 2 < valid.size() && static_cast<unsigned char>(valid[i + 1]) == 0xBF &&
                                 static_cast<unsigned char>(valid[i + 2]) >= 0xBE;
        // The one refused pair of three-byte sequences starts at BE, so the replacement character
        // U+FFFD, EF BF BD, passes.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || noCharacter) return std::nullopt;
        // Quotes need no escape, since these texts go between tags and not into attributes.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;  // a reader would turn a bare one into a line feed
        default: out += static_cast<char>(c);
        }
    }
    return out;
}

// Appends to out_ while descending. The first failure unwinds the whole recursion, and write then
// returns none, so a half-written document does not reach the caller.
class Writer {
public:
    explicit Writer(int maxDepth) : maxDepth_(maxDepth) {}

    std::optional<Data> write(const Value& root, std::string& why) {
        out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
        if (!value(root, 0)) {
            why = why_;
            return std::nullopt;
        }
        out_ += "</plist>\n";
        return Data(out_.begin(), out_.end());
    }

private:
    bool fail(std::string why) {
        why_ = std::move(why);
        return false;
    }

    void line(int depth, std::string_view text) {
        out_.append(static_cast<std::size_t>(depth), '\t');
        out_.append(text);
        out_ += '\n';
    }

    bool leaf(int depth, std::string_view element, const std::string& text) {
        const auto content = escaped(text);
        if (!content) return fail("a text holds a character an XML property list cannot carry");
        // The text sits directly between its tags, because a line end or tab added there would
        // become part of a string when read.
        line(depth, "<" + std::string(element) + ">" + *content + "</" + std::string(element) + ">");
        return true;
    }

    // Each accessor is dereferenced only under its own type, which is what makes it hold a value.
    bool value(const Value& v, int depth) {
        switch (v.type()) {
        case Value::Type::Null: return fail("a property list cannot hold null");
        case Value::Type::Object: return fail("a property list cannot hold an object");
        case Value::Type::Bool: line(depth, *v.boolValue() ? "<true/>" : "<false/>"); return true;
        case Value::Type::Integer: return leaf(depth, "integer", std::to_string(*v.integerValue()));
        case Value::Type::Real: return leaf(depth, "real", formatReal(*v.realValue()));
        case Value::Type::String: return leaf(depth, "string", *v.string());
        case Value::Type::Data: return leaf(depth, "data", base64(*v.data()));
        case Value::Type::Date: {
            const auto text = formatDate(*v.dateValue());
            if (!text) return fail("date out of the XML property list's years 1 to 9999");
            return leaf(depth, "date", *text);
        }
        case Value::Type::Array:
        case Value::Type::Dictionary: return container(v, depth);
        }
        return fail("a property list cannot hold this value");
    }

    bool container(const Value& v, int depth) {
        // The root is at depth 0, so a limit of 1 allows one container with leaves. Testing before
        // the empty case counts an empty array as a level too, as Builder does on reading.
        if (depth >= maxDepth_) return fail("value nested too deep for a property list");
        const bool isArray = v.array() != nullptr;
        if (isArray ? v.array()->empty() : v.dictionary()->empty()) {
            line(depth, isArray ? "<array/>" : "<dict/>");
            return true;
        }
        line(depth, isArray ? "<array>" : "<dict>");
        if (isArray) {
            for (const Value& item : *v.array())
                if (!value(item, depth + 1)) return false;
        } else {
            // Key and value are siblings on the same level, key first, the order Builder requires.
            for (const auto& [key, item] : *v.dictionary())
                if (!leaf(depth + 1, "key", key) || !value(item, depth + 1)) return false;
        }
        line(depth, isArray ? "</array>" : "</dict>");
        return true;
    }

    int maxDepth_;
    std::string out_;
    std::string why_;
};

}  // namespace

std::optional<Value> XMLPropertyList::read(std::span<const std::uint8_t> bytes, int maxDepth, std::string& why) {
    XMLParser parser(Data(bytes.begin(), bytes.end()));
    Builder builder(maxDepth);
    const bool parsed = parser.parse(builder);
    // Both conditions matter: a document can complete its value and still turn out malformed
    // further on, and then root_ is set although the parse failed.
    if (parsed && builder.root()) return std::move(builder.root());
    if (parsed) builder.fail("not a property list: no value");
    // Builder's reason wins when there is one, because the parser then knows only that it was
    // aborted.
    why = builder.why().empty() ? "not a property list: " + parser.parserError().localizedDescription() : builder.why();
    return std::nullopt;
}

// A new Writer for each call, so no text or reason carries over.
std::optional<Data> XMLPropertyList::write(const Value& value, int maxDepth, std::string& why) {
    return Writer(maxDepth).write(value, why);
}

}  // namespace pf
