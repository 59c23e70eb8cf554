/*
 * Turns a value tree into tagged nodes and stores them as a binary property list. The walk is
 * recursive: for an object it creates a new coder, and the object's encodeWithCoder fills that
 * coder's fields, which leads back into the walk for nested values. All coders of one run share a
 * State. Its first failure turns the rest of the walk into empty values, and the finished tree is
 * then dropped.
 */
#include "platform/foundation/KeyedArchiver.h"

#include <typeinfo>

#include "platform/foundation/PropertyList.h"

namespace pf {

namespace {

Value nullNode() { return Value(Dictionary{{KeyedArchiver::kNullKey, Value(true)}}); }

}  // namespace

std::optional<Value> KeyedArchiver::archiveTree(const Value& root, Error* error) {
    State state;
    Value top = encodeNode(root, state, 0);
    // The walk returns plain values even when it fails, so the shared state must be checked before
    // the tree is used.
    if (!state.failure.empty()) {
        if (error) *error = Error::withDescription(kErrorDomain, kArchiveInvalidError, state.failure);
        return std::nullopt;
    }
    return Value(Dictionary{{kArchiverKey, Value(kArchiverName)},
                            {kVersionKey, Value(static_cast<long long>(kVersion))},
                            {kTopKey, std::move(top)}});
}

std::optional<Data> KeyedArchiver::archivedDataWithRootObject(const Value& root, Error* error) {
    auto tree = archiveTree(root, error);
    if (!tree) return std::nullopt;
    return PropertyList::write(*tree, PropertyList::Format::Binary, error);
}

bool KeyedArchiver::archiveRootObject(const Value& root, const std::filesystem::path& file, Error* error) {
    auto tree = archiveTree(root, error);
    // If archiving fails, the write is not reached and a file already at that path is left alone.
    return tree && PropertyList::writeFile(file, *tree, PropertyList::Format::Binary, error);
}

Value KeyedArchiver::encodeNode(const Value& value, State& state, int depth) {
    if (!state.failure.empty()) return Value();
    const bool nests = value.type() == Value::Type::Array || value.type() == Value::Type::Dictionary ||
                       value.type() == Value::Type::Object;
    // The root has depth 0, so nesting is accepted at depths 0 to 199 and refused at 200. Scalars
    // pass at any depth. This check is also what ends the recursion when an object encodes itself.
    if (nests && depth >= kMaxDepth) {
        state.failure = "archive nested too deep (or an object refers to itself)";
        return Value();
    }
    switch (value.type()) {
        case Value::Type::Null: return nullNode();
        case Value::Type::Array: {
            Array out;
            out.reserve(value.array()->size());
            for (const Value& item : *value.array()) out.push_back(encodeNode(item, state, depth + 1));
            return Value(std::move(out));
        }
        case Value::Type::Dictionary: {
            Dictionary entries;
            for (const auto& [key, item] : *value.dictionary()) entries.emplace(key, encodeNode(item, state, depth + 1));
            // The wrapper keeps user keys apart from the tags. A dictionary with its own "$class"
            // key is stored one level down, under "$dictionary", and so is not read back as an
            // object.
            return Value(Dictionary{{kDictionaryKey, Value(std::move(entries))}});
        }
        case Value::Type::Object: return encodeCoding(*value.object(), state, depth);
        default: return value;
    }
}

Value KeyedArchiver::encodeCoding(const ObjectPtr& object, State& state, int depth) {
    if (!object) return nullNode();
    auto coding = std::dynamic_pointer_cast<const Coding>(object);
    if (!coding) {
        const Object& o = *object;
        state.failure = std::string("object of type ") + typeid(o).name() + " cannot be archived";
        return Value();
    }
    // The fields belong to this object alone, while the failure state is shared, so an error deep
    // inside still reaches archiveTree. Whatever the object encodes counts as one level deeper.
    KeyedArchiver coder(state, depth + 1);
    coding->encodeWithCoder(coder);
    return Value(Dictionary{{kClassKey, Value(coding->className())}, {kFieldsKey, Value(std::move(coder.fields_))}});
}

void KeyedArchiver::put(std::string_view key, Value node) {
    // A key encoded twice keeps the last value.
    if (state_.failure.empty()) fields_.insert_or_assign(std::string(key), std::move(node));
}

void KeyedArchiver::encodeBool(bool value, std::string_view key) { put(key, Value(value)); }

void KeyedArchiver::encodeInt32(std::int32_t value, std::string_view key) { put(key, Value(value)); }

void KeyedArchiver::encodeInt64(std::int64_t value, std::string_view key) {
    put(key, Value(static_cast<long long>(value)));
}

void KeyedArchiver::encodeFloat(float value, std::string_view key) { put(key, Value(value)); }

void KeyedArchiver::encodeDouble(double value, std::string_view key) { put(key, Value(value)); }

void KeyedArchiver::encodeObject(const Value& value, std::string_view key) {
    // Leaving the key out is enough here, since an absent key decodes as null. Arrays and
    // dictionaries need an explicit null node instead, to keep the position or the key.
    if (value.isNull()) return;
    put(key, encodeNode(value, state_, depth_));
}

}  // namespace pf
