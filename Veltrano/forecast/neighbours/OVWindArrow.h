#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view/View.h"

namespace pf::ui {
class Label;
}

namespace app {

// The wind view of the weather screens: an arrow turned to the wind's direction around the speed
// text, with the user's wind unit under it. Until the wind theme brings its own, this plain one
// stands in with the same operations.
class OVWindArrow : public pf::ui::View {
public:
    explicit OVWindArrow(const pf::Rect& frame = {});

    // The speed text shown; the unit label follows the user's wind unit.
    void setWindSpeed(const std::optional<std::string>& speed);
    const std::optional<std::string>& windSpeed() const { return windSpeed_; }
    // Knots, for the screen reader's text.
    void setNumSpeed(double knots);
    void setWindSpeedMax(const std::optional<std::string>& speed);
    void setNumSpeedMax(double knots);
    // Degrees the wind comes from; the arrow points where it blows.
    void setDirection(double degrees);
    void setDirection(double degrees, bool animated);

    // What it was given, for the screens' tests.
    std::optional<double> direction() const { return direction_; }
    std::optional<double> numSpeed() const { return numSpeed_; }
    const std::optional<std::string>& windSpeedMax() const { return windSpeedMax_; }
    pf::ui::Label& speedLabel() const { return *speedLabel_; }
    pf::ui::Label& unitLabel() const { return *unitLabel_; }

    void layoutSubviews() override;

private:
    void updateAccessibility();

    std::shared_ptr<pf::ui::View> arrow_;
    std::shared_ptr<pf::ui::Label> speedLabel_;
    std::shared_ptr<pf::ui::Label> unitLabel_;
    std::optional<std::string> windSpeed_;
    std::optional<std::string> windSpeedMax_;
    std::optional<double> numSpeed_;
    std::optional<double> numSpeedMax_;
    std::optional<double> direction_;
    double fontSide_ = 0;
};

}  // namespace app
