/*
 * Times a drag by the environment clock, from dragBegan to the owner's question.
 */
#include "Veltrano/shell/interface/PullToRefreshDragRule.h"

#include "platform/foundation/Environment.h"

namespace app {

void PullToRefreshDragRule::dragBegan() { began_ = pf::Environment::current().clock().now(); }

bool PullToRefreshDragRule::shouldStartUpdating() {
    const std::optional<pf::Date> began = began_;
    // Cleared before the first return, so asking twice for one drag gives false the second time.
    began_.reset();
    if (!began) return false;
    const double elapsed = pf::Environment::current().clock().now().timeIntervalSince1970() - began->timeIntervalSince1970();
    return elapsed > kMinimumDragDuration;
}

}  // namespace app
