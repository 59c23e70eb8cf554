/*
 * Turns links, web pages, handed-over activities and quick actions into a selected tab or a new
 * current place. Places arrive by two paths: a full record is validated and stored at once, while
 * a bare identifier goes to the geo service, whose answer reaches the data store later. Stored
 * favourites form a third source, matched by identifier and then shown like a full record. The
 * router keeps no state of its own; it acts through the delegate's store, tab bar and geo service,
 * and skips steps whose collaborator is absent.
 */
#include "Veltrano/shell/links/LinkRouter.h"

#include <array>
#include <cerrno>
#include <cstdlib>

#include "VeltranoBaseFramework/data/extensions/Base64.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/DataStore.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controller/UserActivity.h"

namespace app {

namespace {

using LocationPtr = std::shared_ptr<vbase::LocationResult>;

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

bool hasForm(const std::string& link, std::string_view form) {
    return startsWith(link, std::string("veltrano://") + std::string(form)) ||
           startsWith(link, std::string("veltranofree://") + std::string(form));
}

// The query split at "&" and each part at "=", as the original splits it: parts with exactly two
// pieces only.
std::vector<std::pair<std::string, std::string>> queryPairs(const pf::URL& url) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!url.query()) return pairs;
    const std::string& query = *url.query();
    std::size_t start = 0;
    // Using <= lets an empty part after a trailing "&" through the loop as well. For "a=1&b=2" the
    // parts start at 0 and 4; the next start, 8, exceeds the size 7 and ends it.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string part = query.substr(start, end - start);
        std::size_t equals = part.find('=');
        // "city" and "city=1=2" are dropped here, whereas "city=" passes with an empty value,
        // which integerValue later reads as 0.
        if (equals != std::string::npos && part.find('=', equals + 1) == std::string::npos)
            pairs.emplace_back(part.substr(0, equals), part.substr(equals + 1));
        start = end + 1;
    }
    return pairs;
}

// The gate for location records from outside: a record that cannot be built, throws a standard
// exception while being built or fails its validity check comes back as null, so callers test only
// the pointer.
LocationPtr validLocation(const pf::Dictionary& dict) {
    try {
        auto location = vbase::LocationResult::locationResultWithDict(dict);
        if (location && location->checkValidity()) return location;
    } catch (const std::exception& e) {
        pf::Log::write(std::string("link: location refused: ") + e.what());
    }
    return nullptr;
}

// Without a tab bar, or with an index past its last tab, the selection stays as it is.
void selectTab(AppDelegate& delegate, std::size_t index) {
    if (auto& tabs = delegate.tabBarController(); tabs && index < tabs->viewControllers().size())
        tabs->setSelectedIndex(index);
}

// Looks up at most kMaximumLookups identifiers under `key` and makes each found place current.
void lookUpAll(AppDelegate& delegate, const pf::URL& url, const char* key) {
    auto geo = delegate.geoService();
    if (!geo || !delegate.dataStore()) return;
    std::size_t lookups = 0;
    for (const auto& [name, value] : queryPairs(url)) {
        if (name != key) continue;
        // The counter is compared before it rises: the first four matches see 0 to 3 and start
        // lookups, the fifth sees 4 and stops the loop. Parts with other names do not count.
        if (lookups++ == LinkRouter::kMaximumLookups) {
            pf::Log::write("link: more than four lookups asked, the rest dropped");
            return;
        }
        // The answer may come after the store or the delegate is gone, so both are held weakly and
        // locked on arrival. The service is captured strongly because the failure report passes it
        // on by reference.
        std::weak_ptr<DataStore> store = delegate.dataStore()->weak_from_this();
        std::weak_ptr<AppDelegate> shell = delegate.weak_from_this();
        // With several identifiers, the answer handled last leaves its place current, whatever the
        // order in the link.
        geo->locationLookupForID(LinkRouter::integerValue(value), [store, shell, geo](LocationPtr location, pf::Error error) {
            // A lookup that failed is a search that failed: the user hears of it as of any other.
            if (error) {
                if (auto told = shell.lock()) told->downloadFailedForService(*geo, error);
                return;
            }
            auto locked = store.lock();
            if (!location || !locked) return;
            locked->setCityObject(location);
        });
    }
}

}  // namespace

// Reads leading digits, so "12abc" gives 12 and "abc" gives 0. Without the errno test an
// overflowing number would come back as the largest or smallest long long; here it becomes 0.
// errno is cleared first because strtoll does not reset it on success.
std::int64_t LinkRouter::integerValue(const std::string& text) {
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : value;
}

std::optional<pf::Dictionary> LinkRouter::decodeLocation(const std::string& encoded) {
    // Percent escapes must go first, since Base64 characters such as "=" may arrive as "%3D".
    pf::Data bytes = vbase::dataFromBase64String(pf::URL::percentDecode(encoded));
    if (bytes.empty()) return std::nullopt;
    auto value = pf::JSON::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!value || !value->dictionary()) return std::nullopt;
    // Validation only decides acceptance: the dictionary is returned, and showLocation builds its
    // own location from it.
    if (!validLocation(*value->dictionary())) return std::nullopt;
    return *value->dictionary();
}

bool LinkRouter::openURL(AppDelegate& delegate, const pf::URL& url) {
    std::string link = url.absoluteString();
    // Counted in bytes before anything is decoded; a link of exactly 8192 bytes still passes.
    if (link.size() > kMaximumLinkLength) {
        pf::Log::write("link: longer than 8 KB, dropped");
        return false;
    }
    if (hasForm(link, "?location=")) {
        const std::string prefix =
            startsWith(link, "veltranofree") ? "veltranofree://?location=" : "veltrano://?location=";
        for (std::size_t at; (at = link.find(prefix)) != std::string::npos;) link.erase(at, prefix.size());
        if (auto location = decodeLocation(link))
            showLocation(delegate, *location);
        else
            pf::Log::write("link: no valid location in a location link");
        return true;
    }
    if (hasForm(link, "?locationid=")) {
        lookUpAll(delegate, url, "locationid");
        // False here does not mean that nothing happened: lookups may be under way, and their
        // places arrive later.
        return false;
    }
    if (hasForm(link, "widget")) {
        selectTab(delegate, 0);
        return true;
    }
    parseUniversalURL(delegate, url);
    return false;
}

void LinkRouter::parseUniversalURL(AppDelegate& delegate, const pf::URL& url) { lookUpAll(delegate, url, "city"); }

void LinkRouter::showLocation(AppDelegate& delegate, const pf::Dictionary& dict) {
    auto location = validLocation(dict);
    DataStore* store = delegate.dataStore();
    if (!location || !store) return;
    auto smart = store->smartFavorite();
    // Both identifiers must exist before they are compared; a place without one never activates
    // the smart favourite.
    const bool isSmart = location->uid() && smart && smart->uid() &&
                         location->uid()->integerValue() == smart->uid()->integerValue();
    store->setSmartFavoriteActive(isSmart);
    store->setCityObject(location);

    auto& tabs = delegate.tabBarController();
    // The store already has the new place at this point, so a missing tab bar costs only the
    // navigation.
    if (!tabs) return;
    // The tab has to change first, because the pop below works on whichever controller is then
    // selected.
    selectTab(delegate, 0);
    if (auto* navigation = dynamic_cast<pf::ui::NavigationController*>(tabs->selectedViewController()))
        navigation->popToRootViewController(false);
    if (tabs->presentedViewController()) tabs->dismissViewController(false);
}

std::optional<std::string> LinkRouter::extractUniqueIdentifierFromURL(const pf::URL& url) {
    if (!url.query()) return std::nullopt;
    const std::string& query = *url.query();
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string part = query.substr(start, end - start);
        std::size_t first = part.find('='), last = part.rfind('=');
        // The first part named "city" wins. The name ends at the first "=" and the value begins
        // after the last one, so "city=7" gives "7" and "city=a=b" gives "b", unlike queryPairs,
        // which drops the latter.
        if (first != std::string::npos && part.substr(0, first) == "city") return part.substr(last + 1);
        start = end + 1;
    }
    return std::nullopt;
}

bool LinkRouter::restoreFromUniqueIdentifier(AppDelegate& delegate, const std::optional<std::string>& identifier) {
    DataStore* store = delegate.dataStore();
    if (!identifier || !store) return false;
    for (const auto& entry : store->favoritesManager().favorites()) {
        const pf::Dictionary* favorite = entry.dictionary();
        if (!favorite) continue;
        const pf::Value* uid = pf::find(*favorite, "uid");
        if (!uid) continue;
        // Identifiers are compared as text, so a stored number 7 matches "7" but not "07".
        std::string text = uid->integerValue() ? std::to_string(*uid->integerValue()) : uid->stringValue().value_or("");
        if (text != *identifier) continue;
        showLocation(delegate, *favorite);
        // Reports the match only; showLocation still checks the record and may leave the store
        // unchanged.
        return true;
    }
    return false;
}

bool LinkRouter::willContinueUserActivityWithType(const std::string& type) {
    return type == kObservationActivityType || type == kSearchableItemActionType || type == kFavoritesActivityType;
}

bool LinkRouter::continueUserActivity(AppDelegate& delegate, pf::ui::UserActivity& activity) {
    const std::string& type = activity.activityType();
    // No return here: a web page activity matches none of the later types and ends at the final
    // true, as unknown types do.
    if (type == kBrowsingWebActivityType && activity.webpageURL()) parseUniversalURL(delegate, *activity.webpageURL());
    if (type == kSearchableItemActionType) {
        const pf::Value* identifier = pf::find(activity.userInfo(), kSearchableItemActivityIdentifier);
        return restoreFromUniqueIdentifier(delegate, identifier ? identifier->stringValue() : std::nullopt);
    }
    if (type == kObservationActivityType) {
        selectTab(delegate, 0);
        const pf::Value* location = pf::find(activity.userInfo(), "location");
        // A location dictionary settles the matter even when it proves invalid; the page address
        // is consulted only when there is none.
        if (location && location->dictionary()) {
            if (auto valid = validLocation(*location->dictionary()); valid && delegate.dataStore()) {
                delegate.dataStore()->setSmartFavoriteActive(false);
                delegate.dataStore()->setCityObject(valid);
            }
            return true;
        }
        auto identifier =
            activity.webpageURL() ? extractUniqueIdentifierFromURL(*activity.webpageURL()) : std::nullopt;
        return restoreFromUniqueIdentifier(delegate, identifier);
    }
    if (type == kFavoritesActivityType) selectTab(delegate, 1);
    return true;
}

bool LinkRouter::performActionForShortcutItem(AppDelegate& delegate, const std::string& type) {
    static constexpr std::array<std::pair<const char*, std::size_t>, 3> kTabs{
        {{kWeatherShortcut, 0}, {kFavoritesShortcut, 1}, {kMapsShortcut, 2}}};
    for (const auto& [shortcut, index] : kTabs) {
        // An unknown type never gets past this line, so nothing is dismissed for it.
        if (type != shortcut) continue;
        if (auto& tabs = delegate.tabBarController(); tabs && tabs->presentedViewController())
            tabs->dismissViewController(false);
        if (auto* root = delegate.rootViewController(); root && root->presentedViewController())
            root->dismissViewController(false);
        selectTab(delegate, index);
        return true;
    }
    return false;
}

}  // namespace app
