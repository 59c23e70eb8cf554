#pragma once

#include <optional>
#include <string>

#include "platform/foundation/URL.h"

namespace app {

// The addresses the media screens open or load from outside data (feeds, the featured
// configuration): absolute http or https with a host, nothing else.
class WebAddress {
public:
    WebAddress() = delete;
    static std::optional<pf::URL> parse(const std::string& text);
    static std::optional<pf::URL> parse(const std::optional<std::string>& text);
};

}  // namespace app
