/*
 * Declares a table screen built from two ready-made cells, one per slider. The cells and their
 * views are handed in through setCells and setOutlets; the screen owns the cells but only observes
 * the labels and sliders. Each slider has a handler for its changes and one for its setting, and
 * both kinds work on the same outlets.
 */
#pragma once

#include <memory>

#include "platform/ui/controller/TableViewController.h"

namespace pf::ui {
// Forward declarations are enough here, as weak pointers and the inline getters never need the
// complete types.
class Label;
class Slider;
}  // namespace pf::ui

namespace app {

// How many radar/satellite and forecast pictures the picture player loads: two sliders in steps
// of five and two pictures, stored as "numImg" and "numProgImg" when a slider is let go.
class SettingsDVCImages : public pf::ui::TableViewController {
public:
    static constexpr const char* kStoryboardIdentifier = "SettingsDVImages";
    static constexpr double kRowHeight = 77;
    static constexpr long kImagesPerStep = 5;
    static constexpr long kForecastImagesPerStep = 2;

    SettingsDVCImages();

    // The storyboard's static cells and their views.
    void setCells(std::shared_ptr<pf::ui::TableViewCell> imgCell, std::shared_ptr<pf::ui::TableViewCell> forecastCell);
    void setOutlets(std::weak_ptr<pf::ui::Label> maxImgStrLabel, std::weak_ptr<pf::ui::Slider> maxImagesSlider,
                    std::weak_ptr<pf::ui::Label> maxImgLabel, std::weak_ptr<pf::ui::Label> maxProgStrLabel,
                    std::weak_ptr<pf::ui::Slider> maxProgSlider, std::weak_ptr<pf::ui::Label> maxProgLabel);
    // The shared pointer from lock() ends with the return statement, so the raw pointer does not
    // keep the view alive. It is null once the view is gone, and callers should use it at once
    // rather than keep it; the three getters below behave alike.
    pf::ui::Slider* maxImagesSlider() const { return maxImagesSlider_.lock().get(); }
    pf::ui::Slider* maxProgSlider() const { return maxProgSlider_.lock().get(); }
    pf::ui::Label* maxImgLabel() const { return maxImgLabel_.lock().get(); }
    pf::ui::Label* maxProgLabel() const { return maxProgLabel_.lock().get(); }

    void maxImgChanged();
    void maxProgImgChanged();
    void maxImgSet();
    void maxProgImgSet();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    int numberOfRowsInSection(pf::ui::TableView& tableView, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& tableView,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& tableView, int section) override;

private:
    // Slider, label, key and step size all come in as arguments, so one routine can serve both
    // settings although their steps differ.
    void commit(pf::ui::Slider* slider, pf::ui::Label* label, const char* key, long perStep);

    // Both cells are null until setCells has run.
    std::shared_ptr<pf::ui::TableViewCell> imgCell_;
    std::shared_ptr<pf::ui::TableViewCell> forecastCell_;
    std::weak_ptr<pf::ui::Label> maxImgStrLabel_, maxImgLabel_, maxProgStrLabel_, maxProgLabel_;
    std::weak_ptr<pf::ui::Slider> maxImagesSlider_, maxProgSlider_;
};

}  // namespace app
