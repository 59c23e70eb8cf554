#pragma once

#include <optional>
#include <string>

#include "platform/ui/sharing/ActivityItem.h"

namespace pf::ui {

class ActivityViewController;

// An item of a share sheet that is made when the user picks an activity, and may differ by
// activity (a shorter text for one service than for mail).
class ActivityItemSource {
public:
    virtual ~ActivityItemSource() = default;
    // What stands for the item before an activity is picked (its kind matters, not its content).
    virtual SharedItem activityViewControllerPlaceholderItem(ActivityViewController& controller) = 0;
    // The item for `activityType`; none leaves it out of that activity.
    virtual std::optional<SharedItem> itemForActivityType(ActivityViewController& controller,
                                                          const std::string& activityType) = 0;
};

}  // namespace pf::ui
