#pragma once

#include <optional>

#include "platform/foundation/Date.h"

namespace app {

// The owners' rule against reloads by accident: a pull starts a reload only when the drag lasted
// more than 0.3 s. The owner notes the beginning of every drag and asks at the header's question;
// each answer clears the note.
class PullToRefreshDragRule {
public:
    static constexpr double kMinimumDragDuration = 0.3;

    // Notes the environment clock's now.
    void dragBegan();
    bool shouldStartUpdating();

private:
    std::optional<pf::Date> began_;
};

}  // namespace app
