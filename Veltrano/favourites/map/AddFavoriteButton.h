#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/table/IndexPath.h"

namespace app {

// A row's add button: glows while touched, and stays unhighlighted while the row holding it is
// selected or highlighted, so the row's own highlight does not light it too.
class AddFavoriteButton : public pf::ui::Button {
public:
    explicit AddFavoriteButton(Type type = Type::ContactAdd);
    pf::ui::IndexPath indexPath;

protected:
    void stateDidChange() override;
};

}  // namespace app
