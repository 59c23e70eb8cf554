#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace pf::ui {
class UserActivity;
}

namespace app {

class AppDelegate;

// Opens the application at a place or a tab from its own links, web links, handed-over
// activities and quick actions. Outside input: links are bounded in length and in the lookups
// they start, and a decoded location must be a valid location record or nothing changes.
class LinkRouter {
public:
    static constexpr std::size_t kMaximumLinkLength = 8 * 1024;
    static constexpr std::size_t kMaximumLookups = 4;
    static constexpr const char* kObservationActivityType = "de.orvenna.veltrano.obs";
    static constexpr const char* kFavoritesActivityType = "de.orvenna.veltrano.favorites";
    // The platform's activity types of a web page and a search result, and the search result's
    // identifier key, until its activity layer names them.
    static constexpr const char* kBrowsingWebActivityType = "NSUserActivityTypeBrowsingWeb";
    static constexpr const char* kSearchableItemActionType = "SearchableItemActionType";
    static constexpr const char* kSearchableItemActivityIdentifier = "SearchableItemActivityIdentifier";
    static constexpr const char* kWeatherShortcut = "de.orvenna.weather";
    static constexpr const char* kFavoritesShortcut = "de.orvenna.openfavorites";
    static constexpr const char* kMapsShortcut = "de.orvenna.maps";

    LinkRouter() = delete;

    static bool openURL(AppDelegate& delegate, const pf::URL& url);
    static void showLocation(AppDelegate& delegate, const pf::Dictionary& location);
    static void parseUniversalURL(AppDelegate& delegate, const pf::URL& url);
    static std::optional<std::string> extractUniqueIdentifierFromURL(const pf::URL& url);
    static bool restoreFromUniqueIdentifier(AppDelegate& delegate, const std::optional<std::string>& identifier);
    static bool willContinueUserActivityWithType(const std::string& type);
    static bool continueUserActivity(AppDelegate& delegate, pf::ui::UserActivity& activity);
    // The tab of a known quick action, after closing what is presented; false for any other.
    static bool performActionForShortcutItem(AppDelegate& delegate, const std::string& type);

    // The leading integer of a text as the platform reads it: 0 when there is none.
    static std::int64_t integerValue(const std::string& text);
    // The full location of a link's text after its prefix; none when it is no valid location.
    static std::optional<pf::Dictionary> decodeLocation(const std::string& encoded);
};

}  // namespace app
