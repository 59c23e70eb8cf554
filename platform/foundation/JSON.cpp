/*
 * Converts between JSON text and Value trees. Reading feeds the parser's events to a builder that
 * keeps a stack of open containers and moves each finished one into its parent, so the root comes
 * out last. Writing goes the other way by recursion, copying the tree into an nlohmann document
 * that is then dumped as text. Both directions stop at the first problem and carry its reason as
 * plain text, which the public functions turn into an Error.
 */
#include "platform/foundation/JSON.h"

#include <cmath>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf {

namespace {

using json = nlohmann::json;

Error makeError(JSON::ErrorCode code, std::string description) {
    return Error::withDescription(JSON::kErrorDomain, code, std::move(description));
}

// T appears only in the return type, so callers must name it. A null error pointer is allowed and
// just drops the reason.
template <class T>
std::optional<T> fail(Error* error, JSON::ErrorCode code, std::string description) {
    if (error) *error = makeError(code, std::move(description));
    return std::nullopt;
}

// Builds the value straight from the parser's events: no intermediate document, and the depth
// is checked as containers open, before a hostile input can nest far.
class ValueBuilder {
public:
    // Stays empty until the root value is complete, because an open container lives on the stack
    // and not here.
    std::optional<Value> result;
    std::string failure;

    bool null() { return add(Value()); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(json::number_integer_t n) { return add(Value(static_cast<long long>(n))); }
    // Non-negative integers arrive here, but Value stores signed 64-bit ones. 9223372036854775807
    // still fits and stays an integer, while 9223372036854775808 becomes a real and may lose low
    // digits.
    bool number_unsigned(json::number_unsigned_t n) {
        if (n <= static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
            return add(Value(static_cast<long long>(n)));
        return add(Value(static_cast<double>(n)));
    }
    bool number_float(json::number_float_t d, const json::string_t&) { return add(Value(d)); }
    bool string(json::string_t& s) { return add(Value(std::move(s))); }
    bool binary(json::binary_t&) { return refuse("binary values are not JSON"); }
    bool start_object(std::size_t) { return open(Value(Dictionary{})); }
    // The key waits in the object's frame until its value is added. If that value is a container,
    // it is built in a frame above, and the key is still here when that one closes.
    bool key(json::string_t& k) {
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value(Array{})); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        return refuse(e.what());
    }

private:
    // One container still being filled. The key is the member name awaiting its value and is
    // unused for arrays.
    struct Frame {
        Value container;
        std::string key;
    };

    // Returning false makes the parser stop. The first reason is kept, so a later one cannot hide
    // the cause.
    bool refuse(std::string why) {
        if (failure.empty()) failure = std::move(why);
        return false;
    }

    // The check runs before the push, so 512 containers may be open at once and the 513th is
    // refused.
    bool open(Value container) {
        if (stack_.size() >= static_cast<std::size_t>(JSON::kMaxDepth)) return refuse("JSON nested too deep");
        stack_.push_back({std::move(container), {}});
        return true;
    }

    // The frame must be popped before add runs, so that add sees the parent on top, or an empty
    // stack if this was the root.
    bool close() {
        Value done = std::move(stack_.back().container);
        stack_.pop_back();
        return add(std::move(done));
    }

    // An empty stack means the value is the root. Otherwise it goes into the innermost open
    // container, which is an array or a dictionary because open is called with nothing else. A
    // repeated key keeps the last value: {"a":1,"a":2} gives a = 2.
    bool add(Value v) {
        if (stack_.empty()) {
            result = std::move(v);
            return true;
        }
        Frame& top = stack_.back();
        if (Array* arr = top.container.array()) arr->push_back(std::move(v));
        else top.container.dictionary()->insert_or_assign(top.key, std::move(v));
        return true;
    }

    std::vector<Frame> stack_;
};

bool toJson(const Value& value, json& out, int depth, std::string& why);

// Depth is the number of containers around this one, 0 for the root, so depths 0 to 511 pass and
// the limit matches the reader's 512 levels. Scalars are not counted, as toJson handles them
// without coming here.
bool containerToJson(const Value& value, json& out, int depth, std::string& why) {
    if (depth >= JSON::kMaxDepth) {
        why = "value nested too deep for JSON";
        return false;
    }
    if (const Array* arr = value.array()) {
        out = json::array();
        for (const Value& item : *arr) {
            json child;
            if (!toJson(item, child, depth + 1, why)) return false;
            out.push_back(std::move(child));
        }
        return true;
    }
    out = json::object();
    for (const auto& [key, item] : *value.dictionary()) {
        json child;
        if (!toJson(item, child, depth + 1, why)) return false;
        out[key] = std::move(child);
    }
    return true;
}

bool toJson(const Value& value, json& out, int depth, std::string& why) {
    switch (value.type()) {
        case Value::Type::Null: out = nullptr; return true;
        case Value::Type::Bool: out = *value.boolValue(); return true;
        case Value::Type::Integer: out = *value.integerValue(); return true;
        case Value::Type::Real:
            // Checked here because nlohmann would write such a number as null without reporting an
            // error.
            if (!std::isfinite(*value.realValue())) {
                why = "JSON cannot hold an infinite or NaN number";
                return false;
            }
            out = *value.realValue();
            return true;
        case Value::Type::String: out = *value.string(); return true;
        case Value::Type::Array:
        case Value::Type::Dictionary: return containerToJson(value, out, depth, why);
        case Value::Type::Data: why = "JSON cannot hold data"; return false;
        case Value::Type::Date: why = "JSON cannot hold a date"; return false;
        case Value::Type::Object: why = "JSON cannot hold an object"; return false;
    }
    return false;
}

}  // namespace

std::optional<Value> JSON::parse(std::string_view text, ReadOptions options, Error* error) {
    ValueBuilder builder;
    // The parser also rejects text left over after the first complete value, so "1 2" fails as a
    // whole.
    const bool ok = json::sax_parse(text.begin(), text.end(), &builder);
    if (!ok || !builder.result)
        return fail<Value>(error, kReadInvalidError, builder.failure.empty() ? "not JSON" : builder.failure);
    const Value::Type type = builder.result->type();
    // Fragments are judged after parsing, so a malformed scalar gives the parser's message, and a
    // well-formed one such as "8" gives this one.
    if (!options.allowFragments && type != Value::Type::Array && type != Value::Type::Dictionary)
        return fail<Value>(error, kReadInvalidError, "JSON text is not an object or array");
    return std::move(builder.result);
}

std::optional<Value> JSON::parse(std::span<const std::uint8_t> bytes, ReadOptions options, Error* error) {
    // The view shares the caller's bytes without copying them.
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), options, error);
}

std::optional<std::string> JSON::write(const Value& value, Layout layout, Error* error) {
    json doc;
    std::string why;
    if (!toJson(value, doc, 0, why)) return fail<std::string>(error, kWriteInvalidError, why);
    try {
        // An indent of -1 puts everything on one line; 0 would still insert line breaks.
        return doc.dump(layout == Layout::Pretty ? 2 : -1);
    } catch (const json::exception& e) {
        // Texts that are not UTF-8 cannot be written as JSON strings.
        return fail<std::string>(error, kWriteInvalidError, e.what());
    }
}

}  // namespace pf
