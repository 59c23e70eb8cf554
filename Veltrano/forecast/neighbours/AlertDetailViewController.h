#pragma once

#include <memory>
#include <vector>

#include "Veltrano/forecast/common/StepRules.h"
#include "platform/ui/controller/ViewController.h"

namespace pf::ui {
class Label;
}

namespace app {

// The warning detail: the warnings of a step or a day grouped by type. This plain one lists them,
// one line each, until the warning screens bring the full one.
class AlertDetailViewController : public pf::ui::ViewController {
public:
    void setAlerts(AlertGroups alerts);
    const AlertGroups& alerts() const { return alerts_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void fill();

    AlertGroups alerts_;
    std::vector<std::shared_ptr<pf::ui::Label>> lines_;
};

}  // namespace app
