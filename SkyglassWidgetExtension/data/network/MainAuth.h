#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace widget {

// A token with the time it was received; valid for one hour.
class MainAuth {
public:
    static constexpr double kValiditySeconds = 3600;

    MainAuth(std::string token, pf::Date createdAt) : token_(std::move(token)), createdAt_(createdAt) {}

    const std::string& token() const { return token_; }
    pf::Date createdAt() const { return createdAt_; }
    pf::Date validUntil() const { return createdAt_.dateByAddingTimeInterval(kValiditySeconds); }
    // Strictly before validUntil, on the environment's clock.
    bool isTokenValid() const;

    // {"token": text, "createdAt": date}; both keys required on decoding.
    pf::Value encoded() const;
    static std::optional<MainAuth> decode(const pf::Value& value);

    bool operator==(const MainAuth&) const = default;

private:
    std::string token_;
    pf::Date createdAt_;
};

}  // namespace widget
