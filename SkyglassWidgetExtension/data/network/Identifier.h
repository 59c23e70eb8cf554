#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace widget {

// The client the token request names. Its raw value is the default client identifier; the live
// client sends the identifier of the widget's settings, which default to the same text.
class Identifier {
public:
    enum class Case { client };
    static constexpr const char* kClientRawValue = "uygpnxnh-oqexsfzp-oapydh";

    static Identifier client() { return Identifier(Case::client); }
    // Exactly the raw value, case and whole text alike; anything else gives none.
    static std::optional<Identifier> fromRawValue(std::string_view text);

    std::string rawValue() const { return kClientRawValue; }
    Case kind() const { return case_; }
    bool operator==(const Identifier&) const = default;

private:
    explicit Identifier(Case c) : case_(c) {}
    Case case_;
};

// The grant types of the provider's token service.
class GrantType {
public:
    enum class Case { clientCredentials, password };

    static GrantType clientCredentials() { return GrantType(Case::clientCredentials); }
    static GrantType password() { return GrantType(Case::password); }
    static std::optional<GrantType> fromRawValue(std::string_view text);

    std::string rawValue() const { return case_ == Case::clientCredentials ? "client_credentials" : "password"; }
    Case kind() const { return case_; }
    bool operator==(const GrantType&) const = default;

private:
    explicit GrantType(Case c) : case_(c) {}
    Case case_;
};

}  // namespace widget
