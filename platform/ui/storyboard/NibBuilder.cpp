#include "platform/ui/storyboard/NibBuilder.h"

namespace pf::ui {

std::vector<std::shared_ptr<Responder>> NibBuilder::finish() {
    // An awakeFromNib may build further objects of its own; they are not this file's.
    const auto awakers = std::move(awakers_);
    awakers_.clear();
    adopted_.clear();
    for (const auto& awake : awakers) awake();
    return std::move(topLevel_);
}

}  // namespace pf::ui
