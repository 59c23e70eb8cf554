#pragma once

#include <string>

#include "platform/ui/controller/ViewController.h"

namespace app {

// Stands for an item screen whose subsystem is not part of the build yet: it shows the item's
// label and says the settings come later.
class SettingsPlaceholderViewController : public pf::ui::ViewController {
public:
    void setItem(std::string item) { item_ = std::move(item); }
    const std::string& item() const { return item_; }
    void viewDidLoad() override;

private:
    std::string item_;
};

}  // namespace app
