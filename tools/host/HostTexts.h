#pragma once

#include <string>

#include "platform/foundation/Format.h"

namespace host {

// The report's own words in the chosen language, as the weather texts are: the English text is
// the key of the host's string table (<resources>/host/<language>.lproj/Host.strings) and stands
// where the table has no translation.
class HostTexts {
public:
    static constexpr const char* kDeliverable = "host";
    static constexpr const char* kTable = "Host";

    HostTexts() = delete;

    static std::string text(const std::string& english);
    // The translation of a format with "%@" places, filled with `values` in order.
    template <class... Values>
    static std::string format(const std::string& english, const Values&... values) {
        return pf::format(text(english), values...);
    }
};

}  // namespace host
