#pragma once

#include "platform/ui/controller/TableViewController.h"

namespace app {

// The wind look's settings: the look switch, the wind range and the colour-bar choice. Opened
// as help from the wind page it shows its explanatory header.
class WindThemeSettingsTableViewController : public pf::ui::TableViewController {
public:
    static constexpr const char* kNibName = "WindThemeSettingsTableViewController";

    bool showHeader() const { return showHeader_; }
    void setShowHeader(bool show) { showHeader_ = show; }

private:
    bool showHeader_ = false;
};

}  // namespace app
