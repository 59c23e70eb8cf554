/*
 * Converts a pf::Value tree to the binary property-list layout and back. A file is a header, the
 * encoded objects, a table of each object's offset, and a 32-byte trailer telling where the table
 * lies and how wide its numbers are; containers refer to other objects by their index in that
 * table. Reading therefore starts at the end: Reader checks the trailer, then follows references
 * down from the top object. Writing takes two passes: Writer first numbers all objects, then
 * encodes them in that order. Both keep the text of the first failure and hand it out through
 * `why`.
 */
#include "platform/foundation/BinaryPropertyList.h"

#include <unicode/unistr.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>
#include <vector>

namespace pf {

namespace {

constexpr std::string_view kMagic = "bplist";
constexpr std::string_view kVersion = "bplist0";
constexpr std::string_view kHeader = "bplist00";
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;
constexpr std::uint64_t kLargestSigned = std::numeric_limits<std::int64_t>::max();

// An object's marker byte: the high half names its kind, the low half holds a size or a count
// (0xF: the count follows as an integer object).
enum Kind : std::uint8_t {
    kSimple = 0x0,
    kInteger = 0x1,
    kReal = 0x2,
    kDate = 0x3,
    kBytes = 0x4,
    kAscii = 0x5,
    kUtf16 = 0x6,
    kUid = 0x8,
    kArray = 0xA,
    kSet = 0xC,
    kDict = 0xD,
};
constexpr std::uint8_t kFalse = 0x08;
constexpr std::uint8_t kTrue = 0x09;
constexpr std::uint8_t kCountFollows = 0x0F;

// Folds the bytes in from the left, most significant first: 01 2C gives 1 * 256 + 44 = 300. A size
// above 8 would shift the leading bytes out, so callers keep within 8.
std::uint64_t bigEndian(const std::uint8_t* at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | at[i];
    return value;
}

// Each byte of the one-byte strings as the character of that number (Latin-1), so that a stray
// byte above 127 still gives valid UTF-8.
std::string latin1ToUtf8(const std::uint8_t* at, std::size_t count) {
    std::string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = at[i];
        if (byte < 0x80) {
            text += static_cast<char>(byte);
            continue;
        }
        // Characters 0x80 to 0xFF take two bytes in UTF-8: 0xE9 has the top bits 11 and the low
        // bits 101001, so it becomes 0xC3 0xA9.
        text += static_cast<char>(0xC0 | (byte >> 6));
        text += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return text;
}

// Big-endian UTF-16 units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(const std::uint8_t* at, std::size_t units) {
    std::u16string text(units, u'\0');
    for (std::size_t i = 0; i < units; ++i) text[i] = static_cast<char16_t>(bigEndian(at + 2 * i, 2));
    std::string out;
    icu::UnicodeString(text.data(), static_cast<std::int32_t>(text.size())).toUTF8String(out);
    return out;
}

// Reads one file and is then spent: the trailer's fields, the budget and the path of open
// containers belong to that file. Once fail() has recorded a reason, each caller passes the none
// upwards at once, so the first fault drops the whole read. The bytes are borrowed and must
// outlive the reader.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, int maxDepth) : bytes_(bytes), maxDepth_(maxDepth) {
        // Writers share equal texts and numbers, not containers, so a sound file gives about one
        // value per reference; far more means containers shared to blow the reader up.
        budget_ = 8 * bytes.size() + 1024;
    }

    std::optional<Value> read(std::string& why) {
        std::optional<Value> value;
        if (readTrailer()) value = object(top_, 0);
        if (!value) why = why_;
        return value;
    }

private:
    struct Head {
        std::uint8_t kind = 0;
        std::uint8_t info = 0;
        std::size_t content = 0;  // where the object's content starts
    };

    std::nullopt_t fail(std::string why) {
        if (why_.empty()) why_ = std::move(why);
        return std::nullopt;
    }

    // Whether `count` items of `unit` bytes from `at` lie within the object area.
    bool fits(std::size_t at, std::uint64_t count, std::size_t unit) const {
        // Dividing the room left, rather than multiplying `count` by `unit`, keeps a huge count
        // from wrapping. With 10 bytes left and a unit of 4, two items fit and three do not. The
        // first test must stay first, since table_ - at would wrap for an `at` beyond the table.
        return at <= table_ && count <= (table_ - at) / unit;
    }

    bool readTrailer() {
        if (bytes_.size() < kHeaderSize + kTrailerSize || !std::equal(kVersion.begin(), kVersion.end(), bytes_.begin())) {
            fail("not a binary property list of version 0, or truncated");
            return false;
        }
        const std::uint8_t* trailer = bytes_.data() + bytes_.size() - kTrailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        count_ = bigEndian(trailer + 8, 8);
        top_ = bigEndian(trailer + 16, 8);
        const std::uint64_t table = bigEndian(trailer + 24, 8);
        const std::size_t end = bytes_.size() - kTrailerSize;
        const bool sizesSound = offsetSize_ >= 1 && offsetSize_ <= 8 && refSize_ >= 1 && refSize_ <= 8;
        // sizesSound is tested first because the last test divides by offsetSize_. The table must
        // have room for count_ offsets: 3 objects with 2-byte offsets need 6 bytes before the
        // trailer. This also bounds count_ by the file's size before onPath_ is sized from it.
        if (!sizesSound || count_ == 0 || top_ >= count_ || table < kHeaderSize || table > end ||
            (end - table) / offsetSize_ < count_) {
            fail("binary property list has an unsound trailer");
            return false;
        }
        table_ = static_cast<std::size_t>(table);
        onPath_.assign(count_, false);
        return true;
    }

    std::optional<std::size_t> offsetOf(std::uint64_t index) {
        if (index >= count_) return fail("binary property list refers to an object it does not hold");
        const std::uint64_t at = bigEndian(bytes_.data() + table_ + index * offsetSize_, offsetSize_);
        // An offset must point between the header and the table, so head() can read the marker
        // byte without a further check.
        if (at < kHeaderSize || at >= table_) return fail("binary property list object lies outside its objects");
        return static_cast<std::size_t>(at);
    }

    std::optional<Head> head(std::uint64_t index) {
        const auto at = offsetOf(index);
        if (!at) return std::nullopt;
        const std::uint8_t marker = bytes_[*at];
        return Head{static_cast<std::uint8_t>(marker >> 4), static_cast<std::uint8_t>(marker & 0x0F), *at + 1};
    }

    // The element count of a data, string or container object; `head.content` moves past it.
    std::optional<std::uint64_t> count(Head& head) {
        // Counts up to 14 sit in the marker itself. Otherwise an integer object follows: for 200
        // elements it is 0x10 0xC8, whose marker gives the kind 1 and a size of 2^0 = 1 byte.
        if (head.info != kCountFollows) return head.info;
        if (!fits(head.content, 1, 1)) return fail("binary property list truncated");
        const std::uint8_t marker = bytes_[head.content];
        const std::size_t size = std::size_t{1} << (marker & 0x0F);
        if ((marker >> 4) != kInteger || size > 8 || !fits(head.content + 1, size, 1))
            return fail("binary property list has an unsound count");
        const std::uint64_t value = bigEndian(bytes_.data() + head.content + 1, size);
        head.content += 1 + size;
        return value;
    }

    // Reads the object afresh for each reference to it, keys included, with nothing remembered;
    // that is why produced_ counts calls and not distinct objects. A 100-byte file may make 8 *
    // 100 + 1024 = 1824 of them. `depth` is the number of containers around the object, 0 for the
    // top one.
    std::optional<Value> object(std::uint64_t index, int depth) {
        if (++produced_ > budget_) return fail("binary property list expands far beyond its size");
        auto found = head(index);
        if (!found) return std::nullopt;
        Head& h = *found;
        switch (h.kind) {
        case kSimple: return simple(h);
        case kInteger: return integer(h);
        case kReal: return real(h);
        case kDate: return date(h);
        case kBytes: return data(h);
        case kAscii:
        case kUtf16: return text(h);
        case kUid: return uid(h);
        case kArray:
        case kSet:
        case kDict: return container(index, h, depth);
        default: return fail("binary property list holds an unknown object");
        }
    }

    std::optional<Value> simple(const Head& h) {
        const std::uint8_t marker = static_cast<std::uint8_t>(h.kind << 4 | h.info);
        if (marker == kTrue || marker == kFalse) return Value(marker == kTrue);
        return fail("binary property list holds a null or unknown simple object");
    }

    std::optional<Value> integer(const Head& h) {
        // The low half is the exponent of the size: 0 to 4 mean 1, 2, 4, 8 and 16 bytes.
        const std::size_t size = std::size_t{1} << h.info;
        if (h.info > 4 || !fits(h.content, size, 1)) return fail("binary property list has an unsound integer");
        const std::uint8_t* at = bytes_.data() + h.content;
        // One to four bytes are unsigned, eight signed; sixteen hold what needs more than 64
        // bits signed, of which only the negative ones and those below 2^63 fit ours.
        if (size <= 8) return Value(static_cast<long long>(bigEndian(at, size)));
        const std::uint64_t high = bigEndian(at, 8);
        const std::uint64_t low = bigEndian(at + 8, 8);
        // The high half must be the plain sign extension of the low one: all zeros when the low
        // half's top bit is clear, all ones when it is set. So 2^63, with zeros above and
        // 0x8000000000000000 below, is refused, while sixteen bytes of 0xFF read as -1.
        const bool fits64 = (high == 0 && low <= kLargestSigned) || (high == ~std::uint64_t{0} && low > kLargestSigned);
        if (!fits64) return fail("binary property list holds an integer beyond 64 bits signed");
        return Value(static_cast<long long>(low));
    }

    std::optional<double> doubleAt(const Head& h, std::size_t size) {
        if (!fits(h.content, size, 1)) return fail("binary property list truncated");
        const std::uint64_t bits = bigEndian(bytes_.data() + h.content, size);
        if (size == 4) return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
        return std::bit_cast<double>(bits);
    }

    std::optional<Value> real(const Head& h) {
        if (h.info != 2 && h.info != 3) return fail("binary property list has an unsound real");
        auto number = doubleAt(h, std::size_t{1} << h.info);
        if (!number) return std::nullopt;
        return Value(*number);
    }

    std::optional<Value> date(const Head& h) {
        if (h.info != 3) return fail("binary property list has an unsound date");
        auto seconds = doubleAt(h, 8);
        if (!seconds) return std::nullopt;
        if (!std::isfinite(*seconds)) return fail("binary property list holds a date that is not a finite number");
        return Value(Date::fromTimeIntervalSinceReferenceDate(*seconds));
    }

    std::optional<Value> data(Head& h) {
        const auto length = count(h);
        if (!length) return std::nullopt;
        if (!fits(h.content, *length, 1)) return fail("binary property list truncated");
        const std::uint8_t* at = bytes_.data() + h.content;
        return Value(Data(at, at + *length));
    }

    std::optional<Value> text(Head& h) {
        const auto length = count(h);
        if (!length) return std::nullopt;
        const std::size_t unit = h.kind == kAscii ? 1 : 2;
        if (!fits(h.content, *length, unit)) return fail("binary property list truncated");
        const std::uint8_t* at = bytes_.data() + h.content;
        const auto n = static_cast<std::size_t>(*length);
        return Value(unit == 1 ? latin1ToUtf8(at, n) : utf16ToUtf8(at, n));
    }

    std::optional<Value> uid(const Head& h) {
        // A UID's low half holds its size less one: 0x80 0x05 is a one-byte UID of 5. Up to 16
        // bytes can occur, of which all but the last eight must be zero.
        const std::size_t size = h.info + std::size_t{1};
        if (!fits(h.content, size, 1)) return fail("binary property list truncated");
        const std::uint8_t* at = bytes_.data() + h.content;
        const std::size_t spare = size > 8 ? size - 8 : 0;
        if (spare > 0 && bigEndian(at, spare) != 0) return fail("binary property list holds a UID beyond 64 bits");
        const std::uint64_t value = bigEndian(at + spare, size - spare);
        if (value > kLargestSigned) return fail("binary property list holds a UID beyond 64 bits signed");
        return Value(static_cast<long long>(value));
    }

    std::optional<Value> container(std::uint64_t index, Head& h, int depth) {
        // The depth is checked before the count is read, so with a maxDepth_ of 1 the top array
        // may hold numbers but no array, not even an empty one.
        if (depth >= maxDepth_) return fail("property list nested too deep");
        // onPath_ marks the containers being read right now, not all those seen: a reference back
        // to one of them would recurse without end, while the same container listed twice side by
        // side is fine.
        if (onPath_[index]) return fail("binary property list holds itself");
        const auto length = count(h);
        if (!length) return std::nullopt;
        const std::uint64_t refs = h.kind == kDict ? 2 * *length : *length;
        // 2 * *length can wrap, so a length above half the range is refused before `refs` is used.
        // Once this passes, the file really has room for the references, which bounds the reserve
        // in array().
        if (*length > (std::numeric_limits<std::uint64_t>::max() / 2) || !fits(h.content, refs, refSize_))
            return fail("binary property list truncated");
        onPath_[index] = true;
        auto value = h.kind == kDict ? dictionary(h.content, *length, depth) : array(h.content, *length, depth);
        onPath_[index] = false;
        return value;
    }

    std::uint64_t refAt(std::size_t at, std::uint64_t i) const {
        return bigEndian(bytes_.data() + at + i * refSize_, refSize_);
    }

    std::optional<Value> array(std::size_t at, std::uint64_t length, int depth) {
        Array items;
        items.reserve(static_cast<std::size_t>(length));
        for (std::uint64_t i = 0; i < length; ++i) {
            auto item = object(refAt(at, i), depth + 1);
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
        return Value(std::move(items));
    }

    // All key references come first, then all value references, so entry i pairs reference i with
    // reference length + i: with 3 entries, 1 goes with 4.
    std::optional<Value> dictionary(std::size_t at, std::uint64_t length, int depth) {
        Dictionary entries;
        for (std::uint64_t i = 0; i < length; ++i) {
            auto key = object(refAt(at, i), depth + 1);
            if (!key) return std::nullopt;
            const std::string* name = key->string();
            if (!name) return fail("binary property list has a key that is no text");
            if (name->find('\0') != std::string::npos) return fail("property list key holds a NUL character");
            auto item = object(refAt(at, length + i), depth + 1);
            if (!item) return std::nullopt;
            // When a key occurs twice, the later entry wins.
            entries.insert_or_assign(*name, std::move(*item));
        }
        return Value(std::move(entries));
    }

    std::span<const std::uint8_t> bytes_;
    int maxDepth_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t top_ = 0;
    std::size_t table_ = 0;  // where the offset table starts, and so the objects end
    std::vector<bool> onPath_;
    std::uint64_t produced_ = 0;
    std::uint64_t budget_ = 0;
    std::string why_;
};

// ---- Writing -------------------------------------------------------------------------------

std::size_t bytesFor(std::uint64_t value) {
    // The result must be a power of two, as an integer's marker can state no other size: 70000
    // would need three bytes and so gets four.
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFF) return 4;
    return 8;
}

void appendBigEndian(Data& out, std::uint64_t value, std::size_t size) {
    for (std::size_t i = size; i-- > 0;) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint8_t exponentOf(std::size_t size) { return static_cast<std::uint8_t>(std::countr_zero(size)); }

void appendUnsigned(Data& out, std::uint64_t value) {
    const std::size_t size = bytesFor(value);
    out.push_back(static_cast<std::uint8_t>(kInteger << 4 | exponentOf(size)));
    appendBigEndian(out, value, size);
}

void appendHead(Data& out, Kind kind, std::uint64_t count) {
    // A count of 15 already takes the long form, because 0xF in the low half is the sign for it: a
    // 14-character ASCII text starts with 0x5E, a 15-character one with 0x5F 0x10 0x0F.
    if (count < kCountFollows) {
        out.push_back(static_cast<std::uint8_t>(kind << 4 | count));
        return;
    }
    out.push_back(static_cast<std::uint8_t>(kind << 4 | kCountFollows));
    appendUnsigned(out, count);
}

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// One object of the file: a value, or a dictionary key (a text that is no value), and the
// objects it refers to.
struct Entry {
    // Exactly one of the two pointers is set. They point into the tree being written, which must
    // stay unchanged until write() is done.
    const Value* value = nullptr;
    const std::string* key = nullptr;
    std::vector<std::uint64_t> refs;
};

// Serves one write() only, since entries_ and texts_ are not cleared. An object's place in
// entries_ is its index in the file, so entries must not be reordered or removed once numbered.
class Writer {
public:
    explicit Writer(int maxDepth) : maxDepth_(maxDepth) {}

    std::optional<Data> write(const Value& root, std::string& why) {
        if (!add(root, 0)) {
            why = why_;
            return std::nullopt;
        }
        // References are as wide as the largest index needs, so this must wait until add() has
        // numbered everything: 256 objects end at index 255 and take one byte, 257 take two.
        const std::size_t refSize = bytesFor(entries_.size() - 1);
        Data out(kHeader.begin(), kHeader.end());
        std::vector<std::uint64_t> offsets;
        offsets.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            offsets.push_back(out.size());
            if (!encode(entry, refSize, out)) {
                why = why_;
                return std::nullopt;
            }
        }
        const std::uint64_t table = out.size();
        // Every object starts before the table, so a width that holds the table's own offset holds
        // them all.
        const std::size_t offsetSize = bytesFor(table);
        for (const std::uint64_t offset : offsets) appendBigEndian(out, offset, offsetSize);
        // The trailer: six zero bytes, which readTrailer() skips, two sizes and three eight-byte
        // numbers, 6 + 2 + 24 = 32 bytes in the order it expects.
        out.insert(out.end(), 6, 0);
        out.push_back(static_cast<std::uint8_t>(offsetSize));
        out.push_back(static_cast<std::uint8_t>(refSize));
        appendBigEndian(out, entries_.size(), 8);
        appendBigEndian(out, 0, 8);  // the root is the first object
        appendBigEndian(out, table, 8);
        return out;
    }

private:
    bool fail(std::string why) {
        if (why_.empty()) why_ = std::move(why);
        return false;
    }

    // The index of `text` as an object; equal texts are written once.
    std::uint64_t addText(const std::string& text, const Value* value) {
        // The size is taken before the push, so it is the index the new entry will get. Keys and
        // string values share texts_: a value equal to an earlier key refers to that key's object,
        // and the reverse.
        auto [it, added] = texts_.try_emplace(text, entries_.size());
        if (added) entries_.push_back(Entry{value, value ? nullptr : &text, {}});
        return it->second;
    }

    std::optional<std::uint64_t> add(const Value& value, int depth) {
        switch (value.type()) {
        case Value::Type::Null: fail("a property list cannot hold null"); return std::nullopt;
        case Value::Type::Object: fail("a property list cannot hold an object"); return std::nullopt;
        case Value::Type::String: return addText(*value.string(), &value);
        case Value::Type::Array:
        case Value::Type::Dictionary: return addContainer(value, depth);
        default: entries_.push_back(Entry{&value, nullptr, {}}); return entries_.size() - 1;
        }
    }

    std::optional<std::uint64_t> addContainer(const Value& value, int depth) {
        if (depth >= maxDepth_) {
            fail("value nested too deep for a property list");
            return std::nullopt;
        }
        // The container takes its place before its children, which makes the root object 0 as the
        // trailer states. Its references are gathered aside and stored by index at the end,
        // because the children's push_back may move entries_ and leave a reference to this entry
        // dangling.
        const std::uint64_t index = entries_.size();
        entries_.push_back(Entry{&value, nullptr, {}});
        std::vector<std::uint64_t> refs;
        if (const Array* items = value.array()) {
            for (const Value& item : *items) {
                auto ref = add(item, depth + 1);
                if (!ref) return std::nullopt;
                refs.push_back(*ref);
            }
        } else {
            // Values are held back so that all keys come first. For a = 1 and b = "a", visited in
            // that order, the objects are 0 the dictionary, 1 the text a, 2 the number and 3 the
            // text b; the refs become 1, 3, 2, 1.
            std::vector<std::uint64_t> values;
            for (const auto& [key, item] : *value.dictionary()) {
                refs.push_back(addText(key, nullptr));
                auto ref = add(item, depth + 1);
                if (!ref) return std::nullopt;
                values.push_back(*ref);
            }
            refs.insert(refs.end(), values.begin(), values.end());
        }
        entries_[index].refs = std::move(refs);
        return index;
    }

    bool encode(const Entry& entry, std::size_t refSize, Data& out) {
        if (entry.key) {
            encodeText(*entry.key, out);
            return true;
        }
        const Value& value = *entry.value;
        switch (value.type()) {
        case Value::Type::Bool: out.push_back(*value.boolValue() ? kTrue : kFalse); return true;
        case Value::Type::Integer: encodeInteger(*value.integerValue(), out); return true;
        case Value::Type::Real:
            out.push_back(static_cast<std::uint8_t>(kReal << 4 | 3));
            appendBigEndian(out, std::bit_cast<std::uint64_t>(*value.realValue()), 8);
            return true;
        case Value::Type::Date: return encodeDate(*value.dateValue(), out);
        case Value::Type::Data:
            appendHead(out, kBytes, value.data()->size());
            out.insert(out.end(), value.data()->begin(), value.data()->end());
            return true;
        case Value::Type::String: encodeText(*value.string(), out); return true;
        case Value::Type::Array:
            appendHead(out, kArray, entry.refs.size());
            for (const std::uint64_t ref : entry.refs) appendBigEndian(out, ref, refSize);
            return true;
        case Value::Type::Dictionary:
            appendHead(out, kDict, entry.refs.size() / 2);
            for (const std::uint64_t ref : entry.refs) appendBigEndian(out, ref, refSize);
            return true;
        default: return fail("a property list cannot hold this value");
        }
    }

    static void encodeInteger(std::int64_t value, Data& out) {
        // Short sizes are read back as unsigned, so 200 fits one byte, 0x10 0xC8. A non-negative
        // value that needs eight bytes has its top bit clear and so is not taken for a negative
        // one.
        if (value >= 0) return appendUnsigned(out, static_cast<std::uint64_t>(value));
        // Negative integers are always eight bytes, two's complement.
        out.push_back(static_cast<std::uint8_t>(kInteger << 4 | 3));
        appendBigEndian(out, static_cast<std::uint64_t>(value), 8);
    }

    bool encodeDate(Date date, Data& out) {
        const double seconds = date.timeIntervalSinceReferenceDate();
        if (!std::isfinite(seconds)) return fail("a property list cannot hold a date that is not a finite number");
        out.push_back(static_cast<std::uint8_t>(kDate << 4 | 3));
        appendBigEndian(out, std::bit_cast<std::uint64_t>(seconds), 8);
        return true;
    }

    // ASCII texts take a byte a character, all others UTF-16 (malformed UTF-8 as U+FFFD).
    static void encodeText(const std::string& text, Data& out) {
        if (isAscii(text)) {
            appendHead(out, kAscii, text.size());
            out.insert(out.end(), text.begin(), text.end());
            return;
        }
        const icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
        // The head counts UTF-16 units, so a character above U+FFFF counts as two.
        appendHead(out, kUtf16, static_cast<std::uint64_t>(units.length()));
        for (std::int32_t i = 0; i < units.length(); ++i) appendBigEndian(out, units.charAt(i), 2);
    }

    int maxDepth_;
    std::vector<Entry> entries_;
    std::map<std::string, std::uint64_t, std::less<>> texts_;
    std::string why_;
};

}  // namespace

bool BinaryPropertyList::claims(std::span<const std::uint8_t> bytes) {
    // The length test guards the comparison: input shorter than the magic claims nothing.
    return bytes.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), bytes.begin());
}

std::optional<Value> BinaryPropertyList::read(std::span<const std::uint8_t> bytes, int maxDepth, std::string& why) {
    return Reader(bytes, maxDepth).read(why);
}

std::optional<Data> BinaryPropertyList::write(const Value& value, int maxDepth, std::string& why) {
    return Writer(maxDepth).write(value, why);
}

}  // namespace pf
