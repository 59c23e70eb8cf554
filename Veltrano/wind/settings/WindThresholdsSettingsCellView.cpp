/*
 * Builds the wind range row in code and draws the speed scale under its slider. A layout pass goes
 * from layoutSubviews through doInit, which sets up the slider first, to fillLegendValues, which
 * reads the slider's limits and positions and replaces the old ticks and labels. Slider and legend
 * share the same left edge and width, so an x taken from the slider is used unchanged in the
 * legend.
 */
#include "Veltrano/wind/settings/WindThresholdsSettingsCellView.h"

#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/wind/settings/WindMinMaxSlider.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"

namespace app {

using pf::ui::View;

WindThresholdsSettingsCellView::WindThresholdsSettingsCellView()
    : TableViewCell(Style::Default, "thresholdsCell"),
      slider_(std::make_shared<WindMinMaxSlider>(pf::Rect{15, 4, 290, 24})),
      legendValuesView_(std::make_shared<View>(pf::Rect{15, 28, 290, 18})) {
    setFrame({0, 0, 320, cellHeight()});
    setSelectionStyle(SelectionStyle::None);
    slider_->setAutoresizingMask(View::FlexibleWidth);
    legendValuesView_->setAutoresizingMask(View::FlexibleWidth);
    contentView().addSubview(slider_);
    contentView().addSubview(legendValuesView_);
    // The constructor runs this step itself, as it builds the subviews in code. Inside a
    // constructor the call reaches this class's version, not an override in a subclass.
    awakeFromNib();
}

void WindThresholdsSettingsCellView::awakeFromNib() {
    TableViewCell::awakeFromNib();
    setBackgroundColor(Colors::background());
}

void WindThresholdsSettingsCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    doInit();
}

void WindThresholdsSettingsCellView::doInit() {
    slider_->setDelegate(this);
    slider_->setupSlider();
    fillLegendValues();
}

void WindThresholdsSettingsCellView::fillLegendValues() {
    while (!legendValuesView_->subviews().empty()) legendValuesView_->subviews().back()->removeFromSuperview();
    const double labelWidth = createLabelWithWind(slider_->maximum())->frame().width;
    // Estimates how many steps fit, with a fifth of a label's width as the gap: a slider 290 wide
    // and a label 40 wide give 290 / 48 = 6.04, hence six steps and seven labels. A result above 9
    // drops to 6, so that short labels do not crowd the scale.
    double n = slider_->bounds().width / (labelWidth * 1.2);
    if (n > 9) n = 6;
    // Also no legend for a slider without width or a label without size.
    if (!(n >= 1) || !std::isfinite(n)) return;
    const double step = (slider_->maximum() - slider_->minimum()) / std::floor(n);
    // At the built height of 18 the ticks cover the top 6 points and the labels start at 6.
    const double third = legendValuesView_->bounds().height / 3;
    for (int i = 0; i <= n; ++i) {
        const double value = step * i;
        const double x = slider_->calculatePosition(value);
        auto label = createLabelWithWind(value);
        pf::Rect frame = label->frame();
        frame.x = std::round(x - frame.width / 2);
        frame.y = std::round(third);
        label->setFrame(frame);
        auto tick = std::make_shared<View>(pf::Rect{x, 0, 1, third});
        tick->setBackgroundColor(pf::Color::whiteColor());
        legendValuesView_->addSubview(tick);
        legendValuesView_->addSubview(label);
    }
}

std::shared_ptr<pf::ui::Label> WindThresholdsSettingsCellView::createLabelWithWind(double knots) {
    auto label = std::make_shared<pf::ui::Label>();
    label->setFont(pf::Font::systemFontOfSize(9));
    label->setTextColor(pf::Color::whiteColor());
    const int unit = ForecastTexts::unit(vbase::kKeyWind);
    label->setText(pf::format("%1.0f%@", vbase::MeteoMapping::mapKnotsToUnit(unit, knots), vbase::MeteoMapping::windUnitForUnit(unit)));
    label->sizeToFit();
    return label;
}

}  // namespace app
