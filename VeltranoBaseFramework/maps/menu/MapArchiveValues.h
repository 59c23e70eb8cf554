#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace vbase {

// Conversions between the optional fields of the map records and archive values: an absent
// field is written as null, which the archiver leaves out, and a value of another kind reads
// back as absent.
class MapArchiveValues {
public:
    static pf::Value fromText(const std::optional<std::string>& text);
    static std::optional<std::string> text(const pf::Value& value);
    static pf::Value fromTexts(const std::optional<std::vector<std::string>>& texts);
    // The texts of an array, other elements left out; none when the value is no array.
    static std::optional<std::vector<std::string>> texts(const pf::Value& value);
};

}  // namespace vbase
