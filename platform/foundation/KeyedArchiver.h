#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/foundation/Coding.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {

// Writes a value, and the pf::Coding objects anywhere inside it, as a keyed archive: a binary
// property list of this shape —
//   archive   {"$archiver": "pf.KeyedArchiver", "$version": 1, "$top": node}
//   node      a bool, integer, real, text, data or date, as itself
//             [node, ...]                                   an array
//             {"$class": name, "$fields": {key: node, ...}} an archived object
//             {"$dictionary": {key: node, ...}}             a dictionary
//             {"$null": true}                               null inside an array or dictionary
// Objects are archived by value: one object reached twice comes back as two equal objects.
class KeyedArchiver {
public:
    static constexpr const char* kErrorDomain = "pf.KeyedArchive";
    enum ErrorCode : std::int64_t {
        kArchiveInvalidError = 1,   // an object that is not pf::Coding, or nesting too deep
        kArchiveCorruptError = 2,   // not one of our archives, or damaged
        kClassNotAllowedError = 3,  // the archive holds a class the reader did not allow
    };

    static constexpr const char* kArchiverKey = "$archiver";
    static constexpr const char* kArchiverName = "pf.KeyedArchiver";
    static constexpr const char* kVersionKey = "$version";
    static constexpr std::int64_t kVersion = 1;
    static constexpr const char* kTopKey = "$top";
    static constexpr const char* kClassKey = "$class";
    static constexpr const char* kFieldsKey = "$fields";
    static constexpr const char* kDictionaryKey = "$dictionary";
    static constexpr const char* kNullKey = "$null";

    // Objects and containers nested deeper than this are refused.
    static constexpr int kMaxDepth = 200;

    static std::optional<Data> archivedDataWithRootObject(const Value& root, Error* error = nullptr);
    // Written atomically; the folder must exist.
    static bool archiveRootObject(const Value& root, const std::filesystem::path& file, Error* error = nullptr);

    // Used by Coding::encodeWithCoder. A null object is not written at all.
    void encodeBool(bool value, std::string_view key);
    void encodeInt32(std::int32_t value, std::string_view key);
    void encodeInt64(std::int64_t value, std::string_view key);
    void encodeFloat(float value, std::string_view key);
    void encodeDouble(double value, std::string_view key);
    void encodeObject(const Value& value, std::string_view key);

    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

private:
    struct State {
        std::string failure;
    };

    KeyedArchiver(State& state, int depth) : state_(state), depth_(depth) {}
    static std::optional<Value> archiveTree(const Value& root, Error* error);
    static Value encodeNode(const Value& value, State& state, int depth);
    static Value encodeCoding(const ObjectPtr& object, State& state, int depth);
    void put(std::string_view key, Value node);

    State& state_;
    int depth_;
    Dictionary fields_;
};

}  // namespace pf
