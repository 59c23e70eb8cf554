/*
 * Maps raw texts back to identifiers and grant types by exact comparison; an unknown or empty text
 * gives none.
 */
#include "SkyglassWidgetExtension/data/network/Identifier.h"

namespace widget {

std::optional<Identifier> Identifier::fromRawValue(std::string_view text) {
    if (text == kClientRawValue) return client();
    return std::nullopt;
}

std::optional<GrantType> GrantType::fromRawValue(std::string_view text) {
    if (text == "client_credentials") return clientCredentials();
    if (text == "password") return password();
    return std::nullopt;
}

}  // namespace widget
