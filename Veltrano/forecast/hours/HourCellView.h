#pragma once

#include <memory>
#include <string>

#include "platform/ui/table/TableViewCell.h"

namespace app {

// A further row of the hourly list's storyboard that only sets its look; no code fills it.
class HourCellView : public pf::ui::TableViewCell {
public:
    explicit HourCellView(const std::string& reuseIdentifier = {});
    void awakeFromNib() override;

private:
    void setLook();
};

}  // namespace app
