#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"

namespace pf {

namespace {

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(void* p) const { std::free(p); }
};

Error makeError(PropertyList::ErrorCode code, std::string description) {
    return Error::withDescription(PropertyList::kErrorDomain, code, std::move(description));
}

template <class T>
std::optional<T> fail(Error* error, PropertyList::ErrorCode code, std::string description) {
    if (error) *error = makeError(code, std::move(description));
    return std::nullopt;
}

// ---- Guarding libplist's binary reader ------------------------------------------------------
// Two inputs bring libplist 2.2 down instead of failing: nesting tens of thousands deep (its
// binary reader recurses once per level and exhausts the stack) and a dictionary key holding a
// NUL character (an assertion aborts the process). Both are looked for first, without recursion.
// Layouts this cannot follow are left for libplist to refuse.

struct BinaryLayout {
    std::span<const std::uint8_t> bytes;
    std::size_t offsetSize = 0;
    std::size_t refSize = 0;
    std::uint64_t count = 0;
    std::uint64_t top = 0;
    std::uint64_t table = 0;
    std::size_t end = 0;  // where the trailer starts
};

std::uint64_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v = (v << 8) | bytes[at + i];
    return v;
}

std::optional<BinaryLayout> binaryLayout(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kHeader = 8, kTrailer = 32;
    if (bytes.size() < kHeader + kTrailer) return std::nullopt;
    BinaryLayout l;
    l.bytes = bytes;
    l.end = bytes.size() - kTrailer;
    l.offsetSize = bytes[l.end + 6];
    l.refSize = bytes[l.end + 7];
    l.count = bigEndian(bytes, l.end + 8, 8);
    l.top = bigEndian(bytes, l.end + 16, 8);
    l.table = bigEndian(bytes, l.end + 24, 8);
    if (l.offsetSize < 1 || l.offsetSize > 8 || l.refSize < 1 || l.refSize > 8) return std::nullopt;
    if (l.count == 0 || l.count > bytes.size() || l.top >= l.count) return std::nullopt;
    if (l.table < kHeader || l.table > l.end || (l.end - l.table) / l.offsetSize < l.count) return std::nullopt;
    return l;
}

// An object's marker and element count; `at` moves past them to the object's content.
struct ObjectHead {
    int kind = -1;
    std::uint64_t count = 0;
};

ObjectHead objectHead(const BinaryLayout& l, std::uint64_t object, std::size_t& at) {
    at = bigEndian(l.bytes, l.table + object * l.offsetSize, l.offsetSize);
    // libplist follows offsets into the header too, so they are read here as well.
    if (at >= l.end) return {};
    const std::uint8_t marker = l.bytes[at++];
    ObjectHead head{marker >> 4, static_cast<std::uint64_t>(marker & 0x0F)};
    if (head.count != 0x0F || head.kind < 0x4) return head;
    if (at >= l.end || (l.bytes[at] >> 4) != 0x1) return {};
    const std::size_t size = std::size_t{1} << (l.bytes[at] & 0x0F);
    ++at;
    if (size > 8 || at + size > l.end) return {};
    head.count = bigEndian(l.bytes, at, size);
    at += size;
    return head;
}

bool keyHoldsNul(const BinaryLayout& l, std::uint64_t object) {
    if (object >= l.count) return false;
    std::size_t at = 0;
    const ObjectHead head = objectHead(l, object, at);
    if (head.kind != 0x5 && head.kind != 0x6) return false;
    const std::size_t unit = head.kind == 0x5 ? 1 : 2;
    if (head.count > (l.end - at) / unit) return false;
    for (std::uint64_t i = 0; i < head.count; ++i) {
        const std::size_t p = at + i * unit;
        if (l.bytes[p] == 0 && (unit == 1 || l.bytes[p + 1] == 0)) return true;
    }
    return false;
}

// The objects that container `object` refers to (empty for scalars and unreadable entries);
// `keysSafe` turns false when a dictionary key holds a NUL.
std::vector<std::uint64_t> references(const BinaryLayout& l, std::uint64_t object, bool& keysSafe) {
    std::size_t at = 0;
    const ObjectHead head = objectHead(l, object, at);
    if (head.kind != 0xA && head.kind != 0xC && head.kind != 0xD) return {};
    const std::uint64_t room = (l.end - at) / l.refSize;
    if (head.count > room || (head.kind == 0xD && head.count > room / 2)) return {};
    const std::uint64_t total = head.kind == 0xD ? 2 * head.count : head.count;
    std::vector<std::uint64_t> out;
    out.reserve(total);
    for (std::uint64_t i = 0; i < total; ++i) out.push_back(bigEndian(l.bytes, at + i * l.refSize, l.refSize));
    for (std::uint64_t i = 0; head.kind == 0xD && i < head.count; ++i)
        if (keyHoldsNul(l, out[i])) keysSafe = false;
    return out;
}

// Empty when libplist may be given the bytes, else why not.
std::string binaryHazard(std::span<const std::uint8_t> bytes, std::size_t depthLimit) {
    const auto layout = binaryLayout(bytes);
    if (!layout) return {};
    constexpr int kUnknown = -1, kOnPath = -2;
    std::vector<int> height(layout->count, kUnknown);
    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> refs;
        std::size_t next = 0;
        int highest = 0;
    };
    bool keysSafe = true;
    std::vector<Frame> path;
    height[layout->top] = kOnPath;
    path.push_back({layout->top, references(*layout, layout->top, keysSafe)});
    while (!path.empty() && keysSafe) {
        Frame& frame = path.back();
        if (frame.next < frame.refs.size()) {
            const std::uint64_t child = frame.refs[frame.next++];
            if (child >= layout->count) continue;
            if (height[child] == kOnPath) return {};  // a cycle, which libplist refuses itself
            if (height[child] >= 0) {
                frame.highest = std::max(frame.highest, height[child]);
                continue;
            }
            if (path.size() >= depthLimit) return "property list nested too deep";
            height[child] = kOnPath;
            path.push_back({child, references(*layout, child, keysSafe)});
            continue;
        }
        const int h = frame.highest + 1;
        height[frame.object] = h;
        path.pop_back();
        if (!path.empty()) path.back().highest = std::max(path.back().highest, h);
    }
    return keysSafe ? std::string() : "property list key holds a NUL character";
}

// ---- libplist nodes to values ---------------------------------------------------------------

// libplist reports a date before 2001 as a truncated second and the magnitude of its fraction,
// so only a date within the last second before 2001 comes back on the wrong side of it.
Date dateOf(plist_t node) {
    std::int32_t sec = 0, usec = 0;
    plist_get_date_val(node, &sec, &usec);
    const double fraction = usec / 1e6;
    return Date::fromTimeIntervalSinceReferenceDate(sec < 0 ? sec - fraction : sec + fraction);
}

std::optional<Value> toValue(plist_t node, int depth, std::string& why);

std::optional<Value> arrayToValue(plist_t node, int depth, std::string& why) {
    Array out;
    const std::uint32_t n = plist_array_get_size(node);
    out.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        auto item = toValue(plist_array_get_item(node, i), depth + 1, why);
        if (!item) return std::nullopt;
        out.push_back(std::move(*item));
    }
    return Value(std::move(out));
}

std::optional<Value> dictToValue(plist_t node, int depth, std::string& why) {
    Dictionary out;
    plist_dict_iter rawIter = nullptr;
    plist_dict_new_iter(node, &rawIter);
    std::unique_ptr<void, MallocFree> iter(rawIter);
    while (true) {
        char* rawKey = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, rawIter, &rawKey, &item);
        std::unique_ptr<char, MallocFree> key(rawKey);
        if (!item) break;
        auto value = toValue(item, depth + 1, why);
        if (!value) return std::nullopt;
        out.insert_or_assign(key ? std::string(key.get()) : std::string(), std::move(*value));
    }
    return Value(std::move(out));
}

std::optional<Value> toValue(plist_t node, int depth, std::string& why) {
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            std::uint64_t u = 0;
            plist_get_uint_val(node, &u);
            return Value(static_cast<long long>(u));
        }
        case PLIST_UID: {
            std::uint64_t u = 0;
            plist_get_uid_val(node, &u);
            return Value(static_cast<long long>(u));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            std::uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            return Value(s ? std::string(s, length) : std::string());
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* p = plist_get_data_ptr(node, &length);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
            return Value(p ? Data(bytes, bytes + length) : Data());
        }
        case PLIST_DATE: return Value(dateOf(node));
        case PLIST_ARRAY:
        case PLIST_DICT:
            if (depth >= PropertyList::kMaxDepth) {
                why = "property list nested too deep";
                return std::nullopt;
            }
            return plist_get_node_type(node) == PLIST_ARRAY ? arrayToValue(node, depth, why)
                                                             : dictToValue(node, depth, why);
        default: why = "property list holds an unknown node"; return std::nullopt;
    }
}

// ---- values to libplist nodes ---------------------------------------------------------------

PlistPtr toNode(const Value& value, int depth, std::string& why);

PlistPtr dateNode(Date date, std::string& why) {
    const double ref = date.timeIntervalSinceReferenceDate();
    double whole = std::floor(ref);
    long long usec = std::llround((ref - whole) * 1e6);
    if (usec >= 1000000) {
        whole += 1;
        usec -= 1000000;
    }
    if (!std::isfinite(whole) || whole < std::numeric_limits<std::int32_t>::min() ||
        whole > std::numeric_limits<std::int32_t>::max()) {
        why = "date out of the property list's range";
        return nullptr;
    }
    return PlistPtr(plist_new_date(static_cast<std::int32_t>(whole), static_cast<std::int32_t>(usec)));
}

PlistPtr containerNode(const Value& value, int depth, std::string& why) {
    if (depth >= PropertyList::kMaxDepth) {
        why = "value nested too deep for a property list";
        return nullptr;
    }
    if (const Array* arr = value.array()) {
        PlistPtr node(plist_new_array());
        for (const Value& item : *arr) {
            PlistPtr child = toNode(item, depth + 1, why);
            if (!child) return nullptr;
            plist_array_append_item(node.get(), child.release());
        }
        return node;
    }
    PlistPtr node(plist_new_dict());
    for (const auto& [key, item] : *value.dictionary()) {
        PlistPtr child = toNode(item, depth + 1, why);
        if (!child) return nullptr;
        plist_dict_set_item(node.get(), key.c_str(), child.release());
    }
    return node;
}

PlistPtr toNode(const Value& value, int depth, std::string& why) {
    switch (value.type()) {
        case Value::Type::Bool: return PlistPtr(plist_new_bool(*value.boolValue() ? 1 : 0));
        case Value::Type::Integer:
            return PlistPtr(plist_new_uint(static_cast<std::uint64_t>(*value.integerValue())));
        case Value::Type::Real: return PlistPtr(plist_new_real(*value.realValue()));
        case Value::Type::String: return PlistPtr(plist_new_string(value.string()->c_str()));
        case Value::Type::Data: {
            const Data& d = *value.data();
            return PlistPtr(plist_new_data(reinterpret_cast<const char*>(d.data()), d.size()));
        }
        case Value::Type::Date: return dateNode(*value.dateValue(), why);
        case Value::Type::Array:
        case Value::Type::Dictionary: return containerNode(value, depth, why);
        case Value::Type::Null: why = "a property list cannot hold null"; return nullptr;
        case Value::Type::Object: why = "a property list cannot hold an object"; return nullptr;
    }
    return nullptr;
}

bool isPropertyListAt(const Value& value, int depth) {
    switch (value.type()) {
        case Value::Type::Null:
        case Value::Type::Object: return false;
        case Value::Type::Array:
            return depth < PropertyList::kMaxDepth &&
                   std::all_of(value.array()->begin(), value.array()->end(),
                               [depth](const Value& v) { return isPropertyListAt(v, depth + 1); });
        case Value::Type::Dictionary:
            return depth < PropertyList::kMaxDepth &&
                   std::all_of(value.dictionary()->begin(), value.dictionary()->end(),
                               [depth](const auto& kv) { return isPropertyListAt(kv.second, depth + 1); });
        default: return true;
    }
}

}  // namespace

std::optional<Value> PropertyList::read(std::span<const std::uint8_t> bytes, Error* error) {
    if (bytes.empty()) return fail<Value>(error, kReadCorruptError, "empty property list");
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return fail<Value>(error, kReadCorruptError, "property list too large");
    const auto* chars = reinterpret_cast<const char*>(bytes.data());
    const auto length = static_cast<std::uint32_t>(bytes.size());
    if (plist_is_binary(chars, length)) {
        if (std::string hazard = binaryHazard(bytes, kMaxDepth + 2); !hazard.empty())
            return fail<Value>(error, kReadCorruptError, hazard);
    }
    plist_t raw = nullptr;
    plist_from_memory(chars, length, &raw);
    PlistPtr root(raw);
    if (!root) return fail<Value>(error, kReadCorruptError, "not a property list, or truncated");
    std::string why;
    auto value = toValue(root.get(), 0, why);
    if (!value) return fail<Value>(error, kReadCorruptError, why);
    return value;
}

std::optional<Value> PropertyList::read(std::string_view bytes, Error* error) {
    return read(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
}

std::optional<Data> PropertyList::write(const Value& value, Format format, Error* error) {
    std::string why;
    PlistPtr root = toNode(value, 0, why);
    if (!root) return fail<Data>(error, kWriteInvalidError, why);
    char* raw = nullptr;
    std::uint32_t length = 0;
    if (format == Format::XML) plist_to_xml(root.get(), &raw, &length);
    else plist_to_bin(root.get(), &raw, &length);
    std::unique_ptr<char, MallocFree> out(raw);
    if (!out) return fail<Data>(error, kWriteInvalidError, "property list could not be serialised");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out.get());
    return Data(bytes, bytes + length);
}

std::optional<Value> PropertyList::readFile(const std::filesystem::path& file, Error* error) {
    auto bytes = FileManager::defaultManager().readFile(file, error);
    if (!bytes) return std::nullopt;
    return read(*bytes, error);
}

bool PropertyList::writeFile(const std::filesystem::path& file, const Value& value, Format format, Error* error) {
    auto bytes = write(value, format, error);
    if (!bytes) return false;
    Error written = FileManager::defaultManager().writeAtomically(file, *bytes);
    if (error) *error = written;
    return !written;
}

bool PropertyList::isPropertyList(const Value& value) { return isPropertyListAt(value, 0); }

}  // namespace pf
