#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view/View.h"

namespace pf::ui {
class ImageView;
class Label;
}  // namespace pf::ui

namespace app {

// The small wind view of the weather screens: an arrow picture turned to the wind direction, the
// wind and gust texts with their units, the gust caption and the sector name. Every part is
// optional: a screen's nib connects what it shows, the code-made form has the background, arrow
// and both speed labels and leaves their layout to its owner. Speed texts come finished; the
// arrow converts nothing it shows. Main thread only.
class OVWindArrow : public pf::ui::View {
public:
    // The code-made form: background, arrow, wind and gust labels, each with `frame`, no pictures.
    explicit OVWindArrow(const pf::Rect& frame = {});
    // What a screen's nib connects besides the ring and arrow pictures and the wind speed: laid
    // out round the ring. A screen whose speed text carries its unit leaves the unit out.
    struct NibParts {
        bool unit = true;
        bool sector = false;
    };
    explicit OVWindArrow(const NibParts& parts);

    void awakeFromNib() override;
    void layoutSubviews() override;

    // Stores the direction (degrees, 990 variable, none or −9999 missing) and shows it.
    virtual void applyDirection(const std::optional<double>& degrees, bool animated);
    // The screen reader's text of the arrow picture, only while the reader runs.
    virtual void updateAccessibilityLabel();

    void setDirection(const std::optional<double>& degrees, bool animated) { applyDirection(degrees, animated); }
    void setDirection(const std::optional<double>& degrees) { applyDirection(degrees, false); }
    const std::optional<double>& direction() const { return direction_; }

    // Stores the text and takes its whole number as `numSpeed` (none for anything else).
    void setWindSpeed(const std::optional<std::string>& speed);
    const std::optional<std::string>& windSpeed() const { return windSpeed_; }
    void setWindSpeedMax(const std::optional<std::string>& speed);
    const std::optional<std::string>& windSpeedMax() const { return windSpeedMax_; }
    // Knots; shown at the next direction update (sector, spoken text), nothing is redrawn now.
    void setNumSpeed(const std::optional<double>& knots);
    const std::optional<double>& numSpeed() const { return numSpeed_; }
    void setNumSpeedMax(const std::optional<double>& knots) { numSpeedMax_ = knots; }
    const std::optional<double>& numSpeedMax() const { return numSpeedMax_; }

    // The parts; none where not connected.
    pf::ui::ImageView* windPfeil() const { return windPfeil_.get(); }
    pf::ui::ImageView* windBg() const { return windBg_.get(); }
    pf::ui::Label* windSpeedLabel() const { return windSpeedLabel_.get(); }
    pf::ui::Label* windSpeedUnitsLabel() const { return windSpeedUnitsLabel_.get(); }
    pf::ui::Label* windSpeedMaxDescLabel() const { return windSpeedMaxDescLabel_.get(); }
    pf::ui::Label* windSpeedMaxLabel() const { return windSpeedMaxLabel_.get(); }
    pf::ui::Label* windSpeedMaxUnitsLabel() const { return windSpeedMaxUnitsLabel_.get(); }
    pf::ui::Label* directionlabel() const { return directionlabel_.get(); }
    void setWindPfeil(std::shared_ptr<pf::ui::ImageView> view) { windPfeil_ = std::move(view); }
    void setWindBg(std::shared_ptr<pf::ui::ImageView> view) { windBg_ = std::move(view); }
    void setWindSpeedLabel(std::shared_ptr<pf::ui::Label> label) { windSpeedLabel_ = std::move(label); }
    void setWindSpeedUnitsLabel(std::shared_ptr<pf::ui::Label> label) { windSpeedUnitsLabel_ = std::move(label); }
    void setWindSpeedMaxDescLabel(std::shared_ptr<pf::ui::Label> label) { windSpeedMaxDescLabel_ = std::move(label); }
    void setWindSpeedMaxLabel(std::shared_ptr<pf::ui::Label> label) { windSpeedMaxLabel_ = std::move(label); }
    void setWindSpeedMaxUnitsLabel(std::shared_ptr<pf::ui::Label> label) { windSpeedMaxUnitsLabel_ = std::move(label); }
    void setDirectionlabel(std::shared_ptr<pf::ui::Label> label) { directionlabel_ = std::move(label); }

    // The whole number a speed text holds: an optional sign and digits only, within 32 bits.
    static std::optional<int> wholeNumber(const std::optional<std::string>& text);

private:
    void turnTo(int degrees);
    void speedUpdate(const std::optional<std::string>& text, pf::ui::Label* label, pf::ui::Label* unitLabel);

    std::shared_ptr<pf::ui::ImageView> windPfeil_;
    std::shared_ptr<pf::ui::ImageView> windBg_;
    std::shared_ptr<pf::ui::Label> windSpeedLabel_;
    std::shared_ptr<pf::ui::Label> windSpeedUnitsLabel_;
    std::shared_ptr<pf::ui::Label> windSpeedMaxDescLabel_;
    std::shared_ptr<pf::ui::Label> windSpeedMaxLabel_;
    std::shared_ptr<pf::ui::Label> windSpeedMaxUnitsLabel_;
    std::shared_ptr<pf::ui::Label> directionlabel_;

    std::optional<double> numSpeed_;
    std::optional<std::string> windSpeed_;
    std::optional<double> numSpeedMax_;
    std::optional<std::string> windSpeedMax_;
    std::optional<double> direction_;
    // Whether numSpeed holds knots (given as a number) or the shown text's number in the user's
    // unit, so the spoken speed matches what the screen shows.
    bool numSpeedInKnots_ = false;
    bool laidOutByNib_ = false;
    double fontSide_ = 0;
};

}  // namespace app
