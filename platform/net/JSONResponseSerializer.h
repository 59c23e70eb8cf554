#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPURLResponse.h"

namespace pf {

// Turns an HTTP answer into the JSON value it carries. An answer is accepted with a 2xx status
// and, when it has a body, a JSON content type; an empty body is the null value. A refused answer
// is an error of kErrorDomain (status -1011 before content type -1016; an answer beyond
// kMaximumBodyBytes -1103), and an answer that is no JSON the JSON reader's error; each keeps the
// status, the address and the body under the keys below. Stateless, usable on any thread.
class JSONResponseSerializer {
public:
    static constexpr const char* kErrorDomain = "pf.HTTPResponseSerialization";
    enum ErrorCode : std::int64_t {
        kUnacceptableStatusCode = -1011,
        kUnacceptableContentType = -1016,
        kResponseTooLarge = -1103,
    };
    static constexpr const char* kStatusCodeKey = "pf.HTTPResponseStatusCode";
    static constexpr const char* kURLKey = "pf.HTTPResponseURL";
    static constexpr const char* kDataKey = "pf.HTTPResponseData";
    // Larger answers are refused unread.
    static constexpr std::size_t kMaximumBodyBytes = 4 * 1024 * 1024;

    explicit JSONResponseSerializer(JSON::ReadOptions options = {}) : options_(options) {}
    virtual ~JSONResponseSerializer() = default;

    const JSON::ReadOptions& readingOptions() const { return options_; }
    static const std::vector<std::string>& acceptableContentTypes();

    // The answer's value, or none with `error` set.
    virtual std::optional<Value> responseObjectForResponse(const HTTPURLResponse& response, const Data& data,
                                                           Error* error) const;

private:
    static bool validate(const HTTPURLResponse& response, const Data& data, Error* error);
    static Error refusal(std::int64_t code, const std::string& why, const HTTPURLResponse& response, const Data& data);

    JSON::ReadOptions options_;
};

}  // namespace pf
