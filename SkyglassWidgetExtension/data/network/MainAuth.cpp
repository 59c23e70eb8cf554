/*
 * Judges a token's age by the current clock and converts it to and from a dictionary, refusing a
 * missing key or an unexpected value type.
 */
#include "SkyglassWidgetExtension/data/network/MainAuth.h"

namespace widget {

// Created at 12:00:00, a token is valid at 12:59:59 and no longer at exactly 13:00:00.
bool MainAuth::isTokenValid() const { return pf::Date::now() < validUntil(); }

pf::Value MainAuth::encoded() const { return pf::Dictionary{{"token", token_}, {"createdAt", createdAt_}}; }

std::optional<MainAuth> MainAuth::decode(const pf::Value& value) {
    const pf::Dictionary* object = value.dictionary();
    if (!object) return std::nullopt;
    const pf::Value* token = pf::find(*object, "token");
    const pf::Value* createdAt = pf::find(*object, "createdAt");
    if (!token || !createdAt) return std::nullopt;
    auto text = token->stringValue();
    auto date = createdAt->dateValue();
    if (!text || !date) return std::nullopt;
    return MainAuth(*text, *date);
}

}  // namespace widget
