#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace app {

// What the side menu reads when it is built and when a row is tapped: the featured-content
// configuration and its unread counts, remote-configuration texts, the current location's name
// and the application's page addresses. `standard` reads the central store, the remote
// configuration and the application delegate's settings; tests hand in their own.
struct SideMenuSource {
    std::function<pf::Value()> featuredConfig;
    std::function<std::size_t(const std::string& link)> unreadItemsForLink;
    std::function<std::optional<std::string>(const std::string& key)> remoteText;
    std::function<std::string()> currentLocationName;
    // The share texts of the current location: texts and the web site's address.
    std::function<std::vector<std::variant<std::string, pf::URL>>()> shareTexts;
    std::string helpCentre;
    std::string supportForm;
    std::string terms;
    std::string privacyPolicy;

    static SideMenuSource standard();
};

}  // namespace app
