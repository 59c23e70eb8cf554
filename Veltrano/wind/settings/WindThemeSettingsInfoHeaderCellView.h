#pragma once

#include <memory>

#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {
class Label;
}

namespace app {

// The two explanatory lines over the wind settings; their texts are the screen's to set.
class WindThemeSettingsInfoHeaderCellView : public pf::ui::TableViewCell {
public:
    WindThemeSettingsInfoHeaderCellView();

    pf::ui::Label& header1Label() const { return *header1Label_; }
    pf::ui::Label& header2Label() const { return *header2Label_; }

private:
    std::shared_ptr<pf::ui::Label> header1Label_;
    std::shared_ptr<pf::ui::Label> header2Label_;
};

}  // namespace app
