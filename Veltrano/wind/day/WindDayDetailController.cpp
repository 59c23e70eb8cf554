#include "Veltrano/wind/day/WindDayDetailController.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/storyboard/Nib.h"

namespace app {

void WindDayDetailController::registerNib() {
    pf::ui::Nib::registerNib(kNibName, [](pf::ui::NibBuilder& builder) {
        builder.topLevel(builder.make<WindDayDetailController>());
    });
}

std::shared_ptr<WindDayDetailController> WindDayDetailController::fromNib() {
    const auto nib = pf::ui::Nib::nibWithNibName(kNibName);
    return nib ? nib->instantiate<WindDayDetailController>() : nullptr;
}

void WindDayDetailController::viewDidLoad() {
    WeatherDayDetailController::viewDidLoad();
    // A light notch on the popup's top edge, under the tapped column.
    auto notch = pf::ImageRenderer({20, 10}, 2).image([](pf::GraphicsContext& context) {
        context.setFillColor(pf::Color::colorWithWhite(1, 0.85));
        context.beginPath();
        context.moveTo(10, 0);
        context.addLineTo(20, 10);
        context.addLineTo(0, 10);
        context.closePath();
        context.fillPath();
    });
    if (notch && positonIndicator) positonIndicator->setImage(std::make_shared<const pf::Image>(std::move(*notch)));
}

void WindDayDetailController::describeValues() {
    // One popup serves every part: a night or an empty fill takes the daytime's labels away.
    const bool spoken = day() && !night();
    for (pf::ui::Label* value : {tt, ff, ffg, rrr, prrr}) value->setAccessibilityLabel(spoken ? value->text() : "");
}

}  // namespace app
