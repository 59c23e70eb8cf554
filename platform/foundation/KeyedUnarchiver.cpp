/*
 * Rebuilds a value tree from a keyed archive. The public functions read the property list, the
 * header is checked, and a recursive walk then resolves the tagged nodes. For an object the walk
 * looks up its class among the allowed ones and calls that factory with a coder over the object's
 * fields; the factory's own decode calls can lead back into the walk. A State shared by the whole
 * run keeps the first failure, after which nodes decode to null and the result is discarded.
 */
#include "platform/foundation/KeyedUnarchiver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/PropertyList.h"

namespace pf {

namespace {

// A bool counts as 1 or 0, so a field archived as a bool can be read back as a number.
std::optional<double> numberOf(const Value& v) {
    if (auto b = v.boolValue()) return *b ? 1.0 : 0.0;
    return v.numberValue();
}

// Integers are returned directly because a double is exact only up to 53 bits: 9007199254740993
// would come back as 9007199254740992. Reals lose their fraction, so 2.9 gives 2, and NaN,
// infinities and non-numbers give 0.
std::int64_t integerOf(const Value& v) {
    if (auto i = v.integerValue()) return *i;
    auto d = numberOf(v);
    if (!d || !std::isfinite(*d)) return 0;
    // Kept a little below 2^63, since converting a double at or above that to int64 is undefined.
    // For example, 1e19 gives 9200000000000000000.
    constexpr double kLimit = 9.2e18;
    return static_cast<std::int64_t>(std::clamp(*d, -kLimit, kLimit));
}

std::optional<Value> fail(Error* error, KeyedArchiver::ErrorCode code, std::string why) {
    if (error) *error = Error::withDescription(KeyedArchiver::kErrorDomain, code, std::move(why));
    return std::nullopt;
}

}  // namespace

std::optional<Value> KeyedUnarchiver::unarchivedObjectOfClasses(const AllowedClasses& allowed,
                                                                std::span<const std::uint8_t> data, Error* error) {
    Error readError;
    auto tree = PropertyList::read(data, &readError);
    if (!tree) return fail(error, KeyedArchiver::kArchiveCorruptError, readError.localizedDescription());
    return decodeArchive(allowed, *tree, error);
}

std::optional<Value> KeyedUnarchiver::unarchiveObjectWithFile(const AllowedClasses& allowed,
                                                              const std::filesystem::path& file, Error* error) {
    Error readError;
    auto tree = PropertyList::readFile(file, &readError);
    if (!tree) {
        // The reader's error is passed on unchanged, with its own domain and code, unlike the
        // in-memory variant, which reports a corrupt archive.
        if (error) *error = readError;
        return std::nullopt;
    }
    return decodeArchive(allowed, *tree, error);
}

std::optional<Value> KeyedUnarchiver::decodeArchive(const AllowedClasses& allowed, const Value& archive,
                                                    Error* error) {
    // The order matters: the last test dereferences the dictionary pointer and relies on the two
    // lookups before it having matched.
    if (archive[KeyedArchiver::kArchiverKey].stringValue() != KeyedArchiver::kArchiverName ||
        archive[KeyedArchiver::kVersionKey].integerValue() != KeyedArchiver::kVersion ||
        !archive.dictionary()->contains(KeyedArchiver::kTopKey))
        return fail(error, KeyedArchiver::kArchiveCorruptError, "not a keyed archive");
    State state{allowed, KeyedArchiver::kArchiveCorruptError, {}};
    Value root = decodeNode(archive[KeyedArchiver::kTopKey], state, 0);
    if (!state.failure.empty()) return fail(error, state.code, state.failure);
    return root;
}

// Only the first failure is stored, so code and text belong together and describe the cause, not
// what followed from it.
void KeyedUnarchiver::refuse(State& state, KeyedArchiver::ErrorCode code, std::string why) {
    if (!state.failure.empty()) return;
    state.code = code;
    state.failure = std::move(why);
}

Value KeyedUnarchiver::decodeNode(const Value& node, State& state, int depth) {
    if (!state.failure.empty()) return Value();
    switch (node.type()) {
        case Value::Type::Array: {
            Array out;
            out.reserve(node.array()->size());
            for (const Value& item : *node.array()) out.push_back(decodeNode(item, state, depth + 1));
            return Value(std::move(out));
        }
        case Value::Type::Dictionary: return decodeTagged(*node.dictionary(), state, depth);
        default: return node;
    }
}

// Tells the node kinds apart by their tag. Keys inside "$dictionary" are user data and are not
// examined as tags. A dictionary with no known tag is not something the archiver writes, so it
// fails the archive.
Value KeyedUnarchiver::decodeTagged(const Dictionary& node, State& state, int depth) {
    if (node.size() == 1 && find(node, KeyedArchiver::kNullKey)) return Value();
    if (const Value* entries = find(node, KeyedArchiver::kDictionaryKey); entries && entries->dictionary()) {
        Dictionary out;
        for (const auto& [key, item] : *entries->dictionary()) out.emplace(key, decodeNode(item, state, depth + 1));
        return Value(std::move(out));
    }
    if (find(node, KeyedArchiver::kClassKey)) return decodeObject(node, state, depth);
    refuse(state, KeyedArchiver::kArchiveCorruptError, "keyed archive holds an untagged dictionary");
    return Value();
}

// The caller must have found "$class" in the node, because the lookup below is dereferenced
// unchecked.
Value KeyedUnarchiver::decodeObject(const Dictionary& node, State& state, int depth) {
    const std::string* name = find(node, KeyedArchiver::kClassKey)->string();
    const Value* fields = find(node, KeyedArchiver::kFieldsKey);
    if (!name || !fields || !fields->dictionary()) {
        refuse(state, KeyedArchiver::kArchiveCorruptError, "keyed archive holds a damaged object");
        return Value();
    }
    auto allowed = std::find_if(state.allowed.begin(), state.allowed.end(),
                                [&](const AllowedClass& c) { return c.name == *name; });
    // An entry with an empty factory counts as not allowed; calling an empty std::function would
    // throw. If a name is listed twice, the first entry is used.
    if (allowed == state.allowed.end() || !allowed->make) {
        refuse(state, KeyedArchiver::kClassNotAllowedError, "class " + *name + " is not allowed here");
        return Value();
    }
    // The coder refers to the fields in the archive tree and to the shared state, so a factory
    // must not keep it after returning.
    KeyedUnarchiver coder(state, *fields->dictionary(), depth + 1);
    ObjectPtr object = allowed->make(coder);
    // If something nested failed, the factory saw null in its place and the object may be half
    // filled, so it is dropped.
    if (!state.failure.empty()) return Value();
    return Value(std::move(object));
}

// A null given to encodeObject leaves no key, so this returns false for it.
bool KeyedUnarchiver::containsValueForKey(std::string_view key) const { return find(fields_, key) != nullptr; }

// Any number other than zero is true, so 0.5 gives true.
bool KeyedUnarchiver::decodeBoolForKey(std::string_view key) const {
    const Value* v = find(fields_, key);
    auto n = v ? numberOf(*v) : std::nullopt;
    return n && *n != 0.0;
}

std::int32_t KeyedUnarchiver::decodeInt32ForKey(std::string_view key) const {
    return static_cast<std::int32_t>(decodeInt64ForKey(key));
}

std::int64_t KeyedUnarchiver::decodeInt64ForKey(std::string_view key) const {
    const Value* v = find(fields_, key);
    return v ? integerOf(*v) : 0;
}

float KeyedUnarchiver::decodeFloatForKey(std::string_view key) const {
    const double d = decodeDoubleForKey(key);
    // Converting a double beyond float's range is undefined, so such values become infinities:
    // 1e39 gives +infinity. NaN fails both comparisons and is converted as NaN.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (d > kMax) return std::numeric_limits<float>::infinity();
    if (d < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

double KeyedUnarchiver::decodeDoubleForKey(std::string_view key) const {
    const Value* v = find(fields_, key);
    auto n = v ? numberOf(*v) : std::nullopt;
    return n.value_or(0.0);
}

// Nested objects are made at this moment, and each call decodes the field again, so two calls give
// two separate objects.
Value KeyedUnarchiver::decodeObjectForKey(std::string_view key) {
    const Value* v = find(fields_, key);
    return v ? decodeNode(*v, state_, depth_) : Value();
}

}  // namespace pf
