/*
 * Produces the shared weather text only when the share sheet asks for it. itemForActivityType
 * passes the request to textForActivityType, which gets a list of items from the weather text
 * tools and joins up to two of them. The location is read at each request, so setLocation affects
 * the next one; the store is fixed at construction, and without a store the text is empty.
 */
#include "Veltrano/shell/interface/OVShareTextProvider.h"

#include "Veltrano/shell/share/WeatherTextToolsVeltrano.h"
#include "Veltrano/shell/store/DataStore.h"
#include "platform/foundation/Format.h"
#include "platform/ui/sharing/ActivityType.h"

namespace app {
namespace {

std::string textOf(const WeatherTextToolsVeltrano::ShareItem& item) {
    // An item holds either a string or a URL; std::get would throw for an alternative of a third
    // type.
    if (const auto* text = std::get_if<std::string>(&item)) return *text;
    return std::get<pf::URL>(item).absoluteString();
}

}  // namespace

std::shared_ptr<OVShareTextProvider> OVShareTextProvider::shareTextProviderForLocation(
    std::shared_ptr<vbase::LocationResult> location) {
    return shareTextProviderForLocation(std::move(location), DataStore::sharedPointer());
}

std::shared_ptr<OVShareTextProvider> OVShareTextProvider::shareTextProviderForLocation(
    std::shared_ptr<vbase::LocationResult> location, std::shared_ptr<DataStore> store) {
    return std::make_shared<OVShareTextProvider>(std::move(location), std::move(store));
}

OVShareTextProvider::OVShareTextProvider(std::shared_ptr<vbase::LocationResult> location, std::shared_ptr<DataStore> store)
    : location_(std::move(location)), store_(std::move(store)) {}

pf::ui::SharedItem OVShareTextProvider::activityViewControllerPlaceholderItem(pf::ui::ActivityViewController& controller) {
    (void)controller;
    // The sheet wants a placeholder before the real item; an empty string tells it that text will
    // follow.
    return std::string();
}

std::optional<pf::ui::SharedItem> OVShareTextProvider::itemForActivityType(pf::ui::ActivityViewController& controller,
                                                                           const std::string& activityType) {
    (void)controller;
    return textForActivityType(activityType);
}

std::string OVShareTextProvider::textForActivityType(const std::string& activityType) const {
    if (!store_) return {};
    // Asked now, not at creation: a provider without a location follows the current one.
    const auto texts = location_ ? WeatherTextToolsVeltrano::weatherTextForSharingLocation(location_, *store_)
                                 : WeatherTextToolsVeltrano::weatherTextForSharingCurrentLocation(*store_);
    if (texts.empty()) return {};
    const std::string text = textOf(texts[0]);
    // The size test also guards the access to texts[1] below, so a list of one item is shared as
    // it is.
    if (activityType == pf::ui::ActivityType::kPostToTwitter || texts.size() < 2) return text;
    return pf::format("%@\n%@", text, textOf(texts[1]));
}

}  // namespace app
