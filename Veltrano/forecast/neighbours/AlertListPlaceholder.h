#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/controller/ViewController.h"

namespace vbase {
class LocationResult;
}
namespace pf::ui {
class Label;
}

namespace app {

// The initial screen of the "alerts" storyboard until the warning list comes: it takes the
// location and its warnings and says how many there are.
class AlertListPlaceholder : public pf::ui::ViewController {
public:
    void setLocation(std::shared_ptr<vbase::LocationResult> location);
    void setAlerts(pf::Array alerts);
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    const pf::Array& alerts() const { return alerts_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void fill();

    std::shared_ptr<vbase::LocationResult> location_;
    pf::Array alerts_;
    std::shared_ptr<pf::ui::Label> summary_;
};

}  // namespace app
