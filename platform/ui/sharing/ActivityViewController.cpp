/*
 * Gives a share sheet its contents and its single ending. Plain items pass through as they are,
 * while sources are asked for a placeholder when the view loads and for the real item once an
 * activity is named. Both the handing out of items and the ending check the excluded types first.
 */
#include "platform/ui/sharing/ActivityViewController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/sharing/ActivityItemSource.h"
#include "platform/ui/view/View.h"
#include "platform/ui/web/RecorderScreen.h"

namespace pf::ui {
namespace {

std::string describe(const SharedItem& item) {
    if (const auto* text = std::get_if<std::string>(&item)) return *text;
    if (const auto* url = std::get_if<URL>(&item)) return url->absoluteString();
    return "picture";
}

// The item without a source, or the source's placeholder.
SharedItem placeholder(const ActivityItem& item, ActivityViewController& controller) {
    return std::visit(
        [&](const auto& value) -> SharedItem {
            using T = std::decay_t<decltype(value)>;
            // The branch is chosen at compile time because a source pointer is not an alternative
            // of SharedItem, so returning it as a value would not compile.
            if constexpr (std::is_same_v<T, std::shared_ptr<ActivityItemSource>>) {
                // A null source still yields an empty text, so the sheet keeps one line per item;
                // itemsForActivityType skips such a source instead.
                return value ? value->activityViewControllerPlaceholderItem(controller) : SharedItem{std::string{}};
            } else {
                return value;
            }
        },
        item);
}

}  // namespace

ActivityViewController::ActivityViewController(std::vector<ActivityItem> activityItems) : items_(std::move(activityItems)) {}

bool ActivityViewController::isExcluded(const std::string& activityType) const {
    return std::find(excluded_.begin(), excluded_.end(), activityType) != excluded_.end();
}

std::vector<SharedItem> ActivityViewController::itemsForActivityType(const std::string& activityType) {
    std::vector<SharedItem> shared;
    if (isExcluded(activityType)) return shared;
    for (const ActivityItem& item : items_) {
        if (const auto* source = std::get_if<std::shared_ptr<ActivityItemSource>>(&item)) {
            if (!*source) continue;
            if (std::optional<SharedItem> made = (*source)->itemForActivityType(*this, activityType)) {
                shared.push_back(std::move(*made));
            }
            continue;
        }
        shared.push_back(placeholder(item, *this));
    }
    return shared;
}

void ActivityViewController::finishWithActivityType(const std::optional<std::string>& activityType, bool completed,
                                                    const Error& error) {
    if (finished_) return;
    // Refusing leaves the sheet unfinished, so a later pick or cancel can still end it.
    if (activityType && isExcluded(*activityType)) {
        Log::write("share sheet: the activity " + *activityType + " is excluded");
        return;
    }
    // Set before the dismissal and the completion, so a call back into this method from either
    // returns at once.
    finished_ = true;
    if (presentingViewController()) dismissViewController(true);
    const auto completion = std::move(completion_);
    // A cancel reports false even though completed defaults to true: with no activity type the
    // conjunction is false.
    if (completion) completion(activityType, activityType && completed, error);
}

void ActivityViewController::loadView() {
    ViewController::loadView();
    std::vector<std::string> lines;
    for (const ActivityItem& item : items_) lines.push_back(describe(placeholder(item, *this)));
    RecorderScreen::build(view(), "Share", "Cancel", lines);
}

}  // namespace pf::ui
