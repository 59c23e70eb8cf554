/*
 * Shows one day's wind as a small view: arrow and direction on the left, and a "max" caption above
 * two speed labels on the right. The parts are made in the constructor and placed in
 * layoutSubviews from the current size. Instances come from create, which registers a nib that
 * builds this class in code and instantiates it for each call.
 */
#include "Veltrano/wind/graph/WindThemeChartDayItem.h"

#include <algorithm>

#include "Veltrano/shell/interface/OVWindArrow.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/storyboard/Nib.h"

namespace app {
namespace {

std::shared_ptr<pf::ui::Label> itemLabel(double size, bool bold) {
    auto label = std::make_shared<pf::ui::Label>();
    label->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(pf::TextAlignment::Center);
    // Text too wide for its label shrinks to at most 60 percent, so size 17 can go down to 10.2.
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.6);
    return label;
}

}  // namespace

WindThemeChartDayItem::WindThemeChartDayItem()
    : View(pf::Rect{0, 0, 60, kHeight}),
      maxLabel_(itemLabel(10, false)),
      ffgLabel_(itemLabel(17, true)),
      ffLabel_(itemLabel(13, false)),
      dirLabel_(itemLabel(11, false)),
      windpfeil_(std::make_shared<OVWindArrow>(OVWindArrow::NibParts{.unit = false})) {
    // The nib's fixed caption.
    maxLabel_->setText("max");
    setBackgroundColor(pf::Color::clearColor());
    for (const std::shared_ptr<pf::ui::View>& part :
         std::initializer_list<std::shared_ptr<pf::ui::View>>{windpfeil_, dirLabel_, maxLabel_, ffgLabel_, ffLabel_}) {
        addSubview(part);
    }
    // The item writes the speeds itself; the arrow only turns.
    if (auto* speed = windpfeil_->windSpeedLabel()) speed->setHidden(true);
}

void WindThemeChartDayItem::registerNib() {
    // A nib already known under this name is kept and not replaced.
    if (pf::ui::Nib::exists(kNibName)) return;
    pf::ui::Nib::registerNib(kNibName, [](pf::ui::NibBuilder& builder) {
        builder.topLevel(builder.make<WindThemeChartDayItem>());
    });
}

std::shared_ptr<WindThemeChartDayItem> WindThemeChartDayItem::create() {
    // Kept for the process once loaded, as the screens ask for one item per day at every rebuild.
    static const std::shared_ptr<pf::ui::Nib> nib = [] {
        registerNib();
        return pf::ui::Nib::nibWithNibName(kNibName);
    }();
    if (!nib) return nullptr;
    const auto objects = nib->instantiateWithOwner(nullptr);
    // Null also when the nib's last object is of another class, so callers have to check the
    // result.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<WindThemeChartDayItem>(objects.back());
}

void WindThemeChartDayItem::layoutSubviews() {
    View::layoutSubviews();
    const double w = bounds().width, h = bounds().height;
    // The arrow is a square bounded by half the width and by the height, and its right edge stays
    // 2 points left of the middle. A 120 by 50 item gives min(58, 32) = 32 and x = 60 - 32 - 2 =
    // 26. The lower bound of 0 keeps tiny items from getting a negative size.
    const double side = std::max(0.0, std::min(w / 2 - 2, h - 18));
    const double arrowX = std::max(0.0, w / 2 - side - 2);
    windpfeil_->setFrame({arrowX, 6, side, side});
    dirLabel_->setFrame({0, h - 16, w / 2, 14});
    const double right = w / 2;
    maxLabel_->setFrame({right, 4, w - right, 12});
    ffgLabel_->setFrame({right, 18, w - right, 24});
    ffLabel_->setFrame({right, 44, w - right, 18});
}

}  // namespace app
