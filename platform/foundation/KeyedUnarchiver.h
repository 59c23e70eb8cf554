#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/Value.h"

namespace pf {

// Reads the keyed archives that pf::KeyedArchiver writes. Decoding is secure: only the classes
// the caller allows are made; an archive naming any other class fails as a whole, with no object.
// Plain values (numbers, texts, dates, data, arrays, dictionaries) need no permission.
class KeyedUnarchiver {
public:
    using Factory = std::function<ObjectPtr(KeyedUnarchiver& coder)>;
    struct AllowedClass {
        std::string name;
        Factory make;
    };
    using AllowedClasses = std::vector<AllowedClass>;

    // The usual entry: T names itself with kClassName and is made by its constructor from a coder.
    template <class T>
    static AllowedClass allowedClass() {
        return {T::kClassName, [](KeyedUnarchiver& coder) -> ObjectPtr { return std::make_shared<T>(coder); }};
    }

    // The root value of the archive; none, with `error` set, for a damaged archive or a class not allowed.
    static std::optional<Value> unarchivedObjectOfClasses(const AllowedClasses& allowed,
                                                          std::span<const std::uint8_t> data, Error* error = nullptr);
    static std::optional<Value> unarchiveObjectWithFile(const AllowedClasses& allowed,
                                                        const std::filesystem::path& file, Error* error = nullptr);

    // Used by the constructors of archived classes. An absent key, or one holding another kind of
    // value, gives 0, NO or null.
    bool containsValueForKey(std::string_view key) const;
    bool decodeBoolForKey(std::string_view key) const;
    std::int32_t decodeInt32ForKey(std::string_view key) const;
    std::int64_t decodeInt64ForKey(std::string_view key) const;
    float decodeFloatForKey(std::string_view key) const;
    double decodeDoubleForKey(std::string_view key) const;
    Value decodeObjectForKey(std::string_view key);

    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

private:
    struct State {
        const AllowedClasses& allowed;
        KeyedArchiver::ErrorCode code = KeyedArchiver::kArchiveCorruptError;
        std::string failure;
    };

    KeyedUnarchiver(State& state, const Dictionary& fields, int depth)
        : state_(state), fields_(fields), depth_(depth) {}
    static std::optional<Value> decodeArchive(const AllowedClasses& allowed, const Value& archive, Error* error);
    static Value decodeNode(const Value& node, State& state, int depth);
    static Value decodeTagged(const Dictionary& node, State& state, int depth);
    static Value decodeObject(const Dictionary& node, State& state, int depth);
    static void refuse(State& state, KeyedArchiver::ErrorCode code, std::string why);

    State& state_;
    const Dictionary& fields_;
    int depth_;
};

}  // namespace pf
