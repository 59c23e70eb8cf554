#pragma once

#include <memory>
#include <string>

#include "platform/ui/collection/CollectionViewCell.h"

namespace pf {
class DateFormatter;
}
namespace pf::ui {
class Label;
class Layer;
}  // namespace pf::ui
namespace vbase {
class Location;
class WSHour;
}  // namespace vbase

namespace app {

class OVWindArrow;

// One column of the hourly bar strip: the period's start and end hour, the mean wind and gust as
// numbers and as colour blocks of the user's range, the wind arrow, and a day or night background
// at the location. The colour-bar mode is read at every layout.
class HorizontalBarCollectionViewCell : public pf::ui::CollectionViewCell {
public:
    explicit HorizontalBarCollectionViewCell(std::string reuseIdentifier);

    void awakeFromNib() override;
    void layoutSubviews() override;
    void configure(const vbase::WSHour& hour, const vbase::Location& location, const pf::DateFormatter& formatter);

    pf::ui::Label* headerLabel() const { return headerLabel_.get(); }
    pf::ui::Label* header2Label() const { return header2Label_.get(); }
    pf::ui::Label* topLabel() const { return topLabel_.get(); }
    pf::ui::View* colorBlock1() const { return colorBlock1_.get(); }
    pf::ui::View* colorBlock2() const { return colorBlock2_.get(); }
    pf::ui::Label* bottomLabel() const { return bottomLabel_.get(); }
    OVWindArrow* windView() const { return windView_.get(); }
    // The heights the storyboard's constraints give the wind number and block.
    double topLabelHeightContraint() const { return topLabelHeight_; }
    double topBarHeightConstraint() const { return topBarHeight_; }
    pf::ui::Layer* topBorder() const { return topBorder_.get(); }
    pf::ui::Layer* middleBorder() const { return middleBorder_.get(); }
    pf::ui::Layer* bottomBorder() const { return bottomBorder_.get(); }
    // Whether the last configuration found the period in daylight.
    bool isDaylight() const { return daylight_; }

private:
    std::shared_ptr<pf::ui::Label> headerLabel_;
    std::shared_ptr<pf::ui::Label> header2Label_;
    std::shared_ptr<pf::ui::Label> topLabel_;
    std::shared_ptr<pf::ui::View> colorBlock1_;
    std::shared_ptr<pf::ui::View> colorBlock2_;
    std::shared_ptr<pf::ui::Label> bottomLabel_;
    std::shared_ptr<OVWindArrow> windView_;
    std::shared_ptr<pf::ui::Layer> topBorder_;
    std::shared_ptr<pf::ui::Layer> middleBorder_;
    std::shared_ptr<pf::ui::Layer> bottomBorder_;
    double topLabelHeight_ = 15;
    double topBarHeight_ = 10;
    bool daylight_ = true;
};

}  // namespace app
