#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {

// An expected failure, carried as a value: a domain, a code and a user-info dictionary.
// A default-constructed error means "no error"; `if (error)` tests for one.
class Error {
public:
    // User-info key of the readable description.
    static constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";
    // User-info key of the error that caused this one (a pf::Object holding an Error is not needed:
    // the underlying error's domain and code are stored as a dictionary).
    static constexpr const char* kUnderlyingErrorKey = "NSUnderlyingError";

    Error() = default;
    Error(std::string domain, std::int64_t code, Dictionary userInfo = {})
        : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}
    static Error withDescription(std::string domain, std::int64_t code, std::string description);

    explicit operator bool() const { return !domain_.empty(); }

    const std::string& domain() const { return domain_; }
    std::int64_t code() const { return code_; }
    const Dictionary& userInfo() const { return userInfo_; }
    // The user-info description when there is one, else "<domain> error <code>".
    std::string localizedDescription() const;
    std::string description() const;

    bool operator==(const Error& other) const { return domain_ == other.domain_ && code_ == other.code_; }

private:
    std::string domain_;
    std::int64_t code_ = 0;
    Dictionary userInfo_;
};

}  // namespace pf
