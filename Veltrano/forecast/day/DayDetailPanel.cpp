/*
 * Provides the common ground of a day panel: three columns, a gradient behind them and the
 * arithmetic tying its colour changes to the column borders. A subclass has to call setUpPanel
 * before layoutBackground, which uses the background and gradient made there. It should also place
 * its columns first, since the blends are read from their frames.
 */
#include "Veltrano/forecast/day/DayDetailPanel.h"

#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/GradientLayer.h"

namespace app {

DayDetailPanel::DayDetailPanel(const pf::Rect& frame)
    : View(frame),
      containerNight1_(std::make_shared<pf::ui::View>()),
      containerDay_(std::make_shared<pf::ui::View>()),
      containerNight2_(std::make_shared<pf::ui::View>()) {
    for (const auto& column : {containerNight1_, containerDay_, containerNight2_}) {
        column->setBackgroundColor(pf::Color::clearColor());
        addSubview(column);
    }
}

// Defined here because the header only declares OVCompoundSymbol, and destroying the unique_ptr
// needs the complete type.
DayDetailPanel::~DayDetailPanel() = default;

void DayDetailPanel::setUpPanel(pf::ui::Label& night1, pf::ui::Label& day, pf::ui::Label& night2) {
    defaults_ = &pf::UserDefaults::standardUserDefaults();
    night1.setText(ForecastTexts::localized("Night"));
    day.setText(ForecastTexts::localized("Daytime"));
    night2.setText(ForecastTexts::localized("Night"));
    sunlightGradient_ = insertSunlightBackground(*this, backgroundView_);
    cs_ = std::make_unique<vui::OVCompoundSymbol>();
    cs_->setUseCache(true);
}

void DayDetailPanel::layoutBackground() {
    backgroundView_->setFrame(bounds());
    sunlightGradient_->setFrame(backgroundView_->bounds());
    const double width = bounds().width;
    // The locations are shares of the width, so a panel not yet sized would divide by zero.
    if (width > 0) {
        sunlightGradient_->setLocations(gradientLocations(width, containerNight1_->frame().width, containerNight2_->frame().x));
    }
}

std::shared_ptr<pf::ui::GradientLayer> DayDetailPanel::insertSunlightBackground(pf::ui::View& panel,
                                                                               std::shared_ptr<pf::ui::View>& background) {
    auto gradient = std::make_shared<pf::ui::GradientLayer>();
    gradient->setStartPoint({0, 0});
    gradient->setEndPoint({1, 0});
    const pf::Color& day = Colors::obsDaytime();
    const pf::Color& night = Colors::obsNighttime();
    // Six colours match the six values of gradientLocations one to one; change both together.
    gradient->setColors({night, night, day, day, night, night});
    gradient->setFrame(panel.bounds());
    background = std::make_shared<pf::ui::View>(panel.bounds());
    background->layer().addSublayer(gradient);
    panel.insertSubview(background, 0);
    return gradient;
}

std::vector<double> DayDetailPanel::gradientLocations(double width, double a, double b) {
    // For a width of 300 with borders at 100 and 200 this gives 0, 0.303, 0.363, 0.637, 0.697 and
    // 1.
    return {0, a / width - kBlend, a / width + kBlend, b / width - kBlend, b / width + kBlend, 1};
}

int DayDetailPanel::columnAtX(double x) const {
    for (int part = 1; part <= 3; ++part) {
        const pf::Rect frame = column(part).frame();
        // Only right edges are tested, so a tap in a gap counts for the column after it, and one
        // on a shared border for the right-hand column.
        if (x < frame.x + frame.width) return part;
    }
    return 0;
}

pf::ui::View& DayDetailPanel::column(int part) const {
    if (part == 1) return *containerNight1_;
    if (part == 2) return *containerDay_;
    // Every number but 1 and 2 lands here, including the 0 columnAtX can answer, so callers must
    // rule out 0 first.
    return *containerNight2_;
}

}  // namespace app
