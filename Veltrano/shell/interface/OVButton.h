#pragma once

#include <optional>

#include "platform/ui/controls/Button.h"
#include "platform/ui/table/IndexPath.h"

namespace app {

// A button that carries the index path of its row: a list sets it when it configures the cell and
// reads it back in the button's action.
class OVButton : public pf::ui::Button {
public:
    using Button::Button;

    const std::optional<pf::ui::IndexPath>& indexPath() const { return indexPath_; }
    void setIndexPath(const std::optional<pf::ui::IndexPath>& indexPath) { indexPath_ = indexPath; }

private:
    std::optional<pf::ui::IndexPath> indexPath_;
};

}  // namespace app
