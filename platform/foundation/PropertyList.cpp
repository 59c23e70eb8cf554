/*
 * Converts property lists between bytes or files and Value, leaving the parsing and encoding to
 * the binary and XML codecs. The file functions wrap the in-memory ones, so bytes pass through the
 * same codec choice and depth limit either way. A codec explains a failure in a string, which
 * becomes an Error in this class's domain beside an empty result. No state is kept between calls.
 */
#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <string>

#include "platform/foundation/BinaryPropertyList.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/XMLPropertyList.h"

namespace pf {

namespace {

Error makeError(PropertyList::ErrorCode code, std::string description) {
    return Error::withDescription(PropertyList::kErrorDomain, code, std::move(description));
}

// T has to be named by the caller, since no argument reveals it. A null `error` just discards the
// reason.
template <class T>
std::optional<T> fail(Error* error, PropertyList::ErrorCode code, std::string description) {
    if (error) *error = makeError(code, std::move(description));
    return std::nullopt;
}

bool isPropertyListAt(const Value& value, int depth) {
    switch (value.type()) {
        case Value::Type::Null:
        case Value::Type::Object: return false;
        case Value::Type::Array:
            // The root is at depth 0, so 512 nested arrays pass (depths 0 to 511) and a 513th
            // fails, even when empty; a scalar inside the 512th still passes.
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
    std::string why;
    // Whatever the binary codec does not claim goes to the XML reader, so unrecognisable bytes
    // fail with that reader's reason.
    auto value = BinaryPropertyList::claims(bytes) ? BinaryPropertyList::read(bytes, kMaxDepth, why)
                                                   : XMLPropertyList::read(bytes, kMaxDepth, why);
    if (!value) return fail<Value>(error, kReadCorruptError, why);
    return value;
}

std::optional<Value> PropertyList::read(std::string_view bytes, Error* error) {
    return read(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
}

std::optional<Data> PropertyList::write(const Value& value, Format format, Error* error) {
    std::string why;
    auto bytes = format == Format::XML ? XMLPropertyList::write(value, kMaxDepth, why)
                                       : BinaryPropertyList::write(value, kMaxDepth, why);
    if (!bytes) return fail<Data>(error, kWriteInvalidError, why);
    return bytes;
}

std::optional<Value> PropertyList::readFile(const std::filesystem::path& file, Error* error) {
    auto bytes = FileManager::defaultManager().readFile(file, error);
    if (!bytes) return std::nullopt;
    return read(*bytes, error);
}

bool PropertyList::writeFile(const std::filesystem::path& file, const Value& value, Format format, Error* error) {
    // Encoding comes first, so a value that cannot be written leaves the existing file untouched.
    auto bytes = write(value, format, error);
    if (!bytes) return false;
    Error written = FileManager::defaultManager().writeAtomically(file, *bytes);
    // Assigned on success too, which clears an error left from an earlier call.
    if (error) *error = written;
    return !written;
}

bool PropertyList::isPropertyList(const Value& value) { return isPropertyListAt(value, 0); }

}  // namespace pf
