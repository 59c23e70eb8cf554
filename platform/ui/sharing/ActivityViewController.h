#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/sharing/ActivityItem.h"

namespace pf::ui {

// The platform's share sheet over a list of items. Nothing is shared here: a test (standing in
// for the user) reads the items, asks what each activity would get, and ends the sheet with an
// activity or a cancel, which dismisses it and reports to the completion.
class ActivityViewController : public ViewController {
public:
    // The activity picked (none: cancelled), whether it completed, and its error.
    using CompletionWithItemsHandler =
        std::function<void(const std::optional<std::string>& activityType, bool completed, const Error& error)>;

    explicit ActivityViewController(std::vector<ActivityItem> activityItems);

    const std::vector<ActivityItem>& activityItems() const { return items_; }
    const std::vector<std::string>& excludedActivityTypes() const { return excluded_; }
    void setExcludedActivityTypes(std::vector<std::string> types) { excluded_ = std::move(types); }
    bool isExcluded(const std::string& activityType) const;
    void setCompletionWithItemsHandler(CompletionWithItemsHandler handler) { completion_ = std::move(handler); }

    // What the sheet hands `activityType`: the plain items, and what each source makes for it;
    // nothing for an excluded activity.
    std::vector<SharedItem> itemsForActivityType(const std::string& activityType);
    // The user picks `activityType` (an excluded one is refused and logged) and it ends, or the
    // user cancels (none). The sheet is dismissed, then the completion runs once.
    void finishWithActivityType(const std::optional<std::string>& activityType, bool completed = true,
                                const Error& error = {});
    bool isFinished() const { return finished_; }

    void loadView() override;

private:
    std::vector<ActivityItem> items_;
    std::vector<std::string> excluded_;
    CompletionWithItemsHandler completion_;
    bool finished_ = false;
};

}  // namespace pf::ui
