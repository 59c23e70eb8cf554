#pragma once

#include <memory>
#include <vector>

#include "platform/ui/controller/ViewController.h"

namespace vbase {
class WSDay;
class WSHour;
}  // namespace vbase
namespace pf::ui {
class Label;
}

namespace app {

// The day-part popup of the day screen: more values of last night, the day or next night. This
// plain one lists the values of the half it is given under its caption, with a pointer at the
// tapped column, until the forecast screens bring the full one.
class WeatherDayDetailController : public pf::ui::ViewController {
public:
    static constexpr double kHeight = 132;

    WeatherDayDetailController();

    // `night` YES: the night half (caption "Nightly Low", the first step's dew point); NO: the day
    // half ("Daytime High", the middle step's dew point, at least 3 steps).
    void setData(std::shared_ptr<vbase::WSDay> day, std::vector<std::shared_ptr<vbase::WSHour>> hours, bool night);
    // Where the pointer sits horizontally, in points.
    double positionIndicatorCenter() const { return positionIndicatorCenter_; }
    void setPositionIndicatorCenter(double center);

    const std::shared_ptr<vbase::WSDay>& day() const { return day_; }
    const std::vector<std::shared_ptr<vbase::WSHour>>& hours() const { return hours_; }
    bool night() const { return night_; }
    const std::vector<pf::ui::Label*>& lines() const { return lines_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void fill();

    std::shared_ptr<vbase::WSDay> day_;
    std::vector<std::shared_ptr<vbase::WSHour>> hours_;
    bool night_ = false;
    double positionIndicatorCenter_ = 0;
    std::shared_ptr<pf::ui::View> pointer_;
    std::vector<pf::ui::Label*> lines_;
};

}  // namespace app
