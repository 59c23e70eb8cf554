#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Color.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
class Label;
}

namespace app {

class OVWindArrow;

// The compact wind summary of the wind rows: wind and gust as bare numbers in the user's unit,
// each above a colour bar of the user's range, the sector, the arrow, a "max" caption and the
// time of the values. The owner sets the values, then asks for `redraw`; every redraw sets every
// part again, so a reused box shows nothing stale.
class WindBox : public pf::ui::View {
public:
    explicit WindBox(const pf::Rect& frame = {});

    void redraw();
    void layoutSubviews() override;

    // Knots; −9999 or less (or not a number) is missing.
    double ff() const { return ff_; }
    void setFf(double knots) { ff_ = knots; }
    double ffg() const { return ffg_; }
    void setFfg(double knots) { ffg_ = knots; }
    // Degrees, 990 variable.
    double direction() const { return direction_; }
    void setDirection(double degrees) { direction_ = degrees; }
    // None shows the empty state.
    const std::optional<pf::Date>& time() const { return time_; }
    void setTime(std::optional<pf::Date> time) { time_ = time; }
    // None at a redraw becomes the device's zone, and stays.
    const std::optional<pf::TimeZone>& timeZone() const { return timeZone_; }
    void setTimeZone(std::optional<pf::TimeZone> zone) { timeZone_ = std::move(zone); }
    bool hideTime() const { return hideTime_; }
    void setHideTime(bool hide) { hideTime_ = hide; }
    const pf::Color& colorBarBorderColor() const { return colorBarBorderColor_; }
    void setColorBarBorderColor(const pf::Color& color) { colorBarBorderColor_ = color; }

    pf::ui::Label& ffLabel() const { return *ffLabel_; }
    pf::ui::Label& ffgLabel() const { return *ffgLabel_; }
    pf::ui::Label& windDirectionLabel() const { return *windDirectionLabel_; }
    pf::ui::Label& maxLabel() const { return *maxLabel_; }
    pf::ui::Label& timeLabel() const { return *timeLabel_; }
    OVWindArrow& windView() const { return *windView_; }
    pf::ui::View& colorBarFF() const { return *colorBarFF_; }
    pf::ui::View& colorBarFFG() const { return *colorBarFFG_; }

private:
    void showEmpty();
    void showBar(pf::ui::View& bar, double knots, bool shown);

    std::shared_ptr<pf::ui::Label> ffLabel_;
    std::shared_ptr<pf::ui::Label> ffgLabel_;
    std::shared_ptr<pf::ui::Label> windDirectionLabel_;
    std::shared_ptr<pf::ui::Label> maxLabel_;
    std::shared_ptr<pf::ui::Label> timeLabel_;
    std::shared_ptr<OVWindArrow> windView_;
    std::shared_ptr<pf::ui::View> colorBarFF_;
    std::shared_ptr<pf::ui::View> colorBarFFG_;

    double ff_ = -9999;
    double ffg_ = -9999;
    double direction_ = -9999;
    std::optional<pf::Date> time_;
    std::optional<pf::TimeZone> timeZone_;
    bool hideTime_ = false;
    pf::Color colorBarBorderColor_ = pf::Color::clearColor();
    std::optional<pf::DateFormatter> hourFormatter_;
};

}  // namespace app
