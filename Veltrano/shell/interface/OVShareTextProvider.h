#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/sharing/ActivityItemSource.h"

namespace vbase {
class LocationResult;
}

namespace app {

class DataStore;

// A share-sheet item that makes the weather text of one location when an activity is picked:
// the text alone for the short-message post, the text and the link on the next line for every
// other activity. Without a location it follows the store's current location at that moment.
// With no stored observation it gives "", without a link the text alone.
class OVShareTextProvider : public pf::ui::ActivityItemSource {
public:
    static std::shared_ptr<OVShareTextProvider> shareTextProviderForLocation(std::shared_ptr<vbase::LocationResult> location);
    static std::shared_ptr<OVShareTextProvider> shareTextProviderForLocation(std::shared_ptr<vbase::LocationResult> location,
                                                                             std::shared_ptr<DataStore> store);
    OVShareTextProvider(std::shared_ptr<vbase::LocationResult> location, std::shared_ptr<DataStore> store);

    pf::ui::SharedItem activityViewControllerPlaceholderItem(pf::ui::ActivityViewController& controller) override;
    std::optional<pf::ui::SharedItem> itemForActivityType(pf::ui::ActivityViewController& controller,
                                                          const std::string& activityType) override;
    // The text for an activity type, as the share sheet gets it.
    std::string textForActivityType(const std::string& activityType) const;

    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    void setLocation(std::shared_ptr<vbase::LocationResult> location) { location_ = std::move(location); }

private:
    std::shared_ptr<vbase::LocationResult> location_;
    std::shared_ptr<DataStore> store_;
};

}  // namespace app
