/*
 * Registers the settings screens so that they can be created by name at run time. The root becomes
 * the initial scene of the storyboard; each item screen here is registered twice, as a scene under
 * its storyboard identifier and as a class under the name listed in SettingsViewConfig. The
 * picture-count screen gets its cells built in code, and the map-preview screen is given its layer
 * loader on both ways of creation. Registration has to precede the first request for a screen.
 */
#include "Veltrano/shell/settings/SettingsStoryboard.h"

#include "Veltrano/shell/settings/ScreenClass.h"
#include "Veltrano/shell/settings/SettingsDVCImages.h"
#include "Veltrano/shell/settings/SettingsDVCWeatherUnits.h"
#include "Veltrano/shell/settings/SettingsDVMapTileViewController.h"
#include "Veltrano/shell/settings/SettingsRootViewController.h"
#include "Veltrano/shell/settings/SettingsViewConfig.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/storyboard/Storyboard.h"

namespace app {

using namespace pf::ui;

namespace {

constexpr const char* kStoryboard = SettingsRootViewController::kStoryboardName;

// Suits screens that need nothing handed to them; those with cells or a loader to supply have
// functions of their own below.
template <class T>
void registerItem(const char* className, const char* identifier) {
    Storyboard::registerScene<T>(kStoryboard, identifier);
    ScreenClass::registerClass<T>(className);
}

struct SliderCell {
    std::shared_ptr<TableViewCell> cell;
    std::shared_ptr<Label> caption;
    std::shared_ptr<Slider> slider;
    std::shared_ptr<Label> value;
};

// A static cell of the picture-count screen: the caption over a slider with its value beside it.
SliderCell sliderCell(NibBuilder& builder, double cellWidth, double minimum, double maximum) {
    auto cell = builder.make<TableViewCell>(TableViewCell::Style::Default, "");
    cell->setFrame({0, 0, cellWidth, SettingsDVCImages::kRowHeight});
    // The content view gets its size from the cell during layout, so its width is read only after
    // this call.
    cell->layoutIfNeeded();
    // Placed in the content view's own width, so that its later resizing keeps them in place.
    const double width = cell->contentView().bounds().width;
    // With a content width of 320, the caption is 290 wide, the slider runs from x 15 to 245 and
    // the value from 255 to 305. That leaves a gap of 10 between the two and a margin of 15 at
    // either side.
    SliderCell made{cell, builder.make<Label>(pf::Rect{15, 8, width - 30, 22}), builder.make<Slider>(pf::Rect{15, 36, width - 90, 31}),
                    builder.make<Label>(pf::Rect{width - 65, 36, 50, 31})};
    made.cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    made.cell->setBackgroundColor(pf::Color::whiteColor());
    made.caption->setFont(pf::Font::systemFontOfSize(15));
    made.caption->setAutoresizingMask(View::FlexibleWidth);
    made.slider->setMinimumValue(minimum);
    made.slider->setMaximumValue(maximum);
    made.slider->setAutoresizingMask(View::FlexibleWidth);
    made.value->setTextAlignment(pf::TextAlignment::Right);
    // The value keeps its width and moves with the right edge, while the caption and the slider
    // stretch.
    made.value->setAutoresizingMask(View::FlexibleLeftMargin);
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{made.caption, made.slider, made.value})
        made.cell->contentView().addSubview(view);
    return made;
}

void registerImages() {
    Storyboard::registerScene<SettingsDVCImages>(
        kStoryboard, SettingsDVCImages::kStoryboardIdentifier,
        {.view = [](SettingsDVCImages& screen, View& root, NibBuilder& builder) {
            const double width = root.bounds().width;
            // The first slider cannot go below 1, whereas the second one reaches down to 0.
            SliderCell images = sliderCell(builder, width, 1, 6);
            SliderCell forecast = sliderCell(builder, width, 0, 12);
            // The value-changed handler runs as the slider moves, the touch-up handler when the
            // finger lifts inside or outside it, so the screen can tell a drag from its end. The
            // screen is captured by reference, so the handlers must not run after it is gone.
            images.slider->addTarget(Control::ValueChanged, [&screen](Control&, const Event*) { screen.maxImgChanged(); });
            images.slider->addTarget(Control::TouchUpInside | Control::TouchUpOutside,
                                     [&screen](Control&, const Event*) { screen.maxImgSet(); });
            forecast.slider->addTarget(Control::ValueChanged, [&screen](Control&, const Event*) { screen.maxProgImgChanged(); });
            forecast.slider->addTarget(Control::TouchUpInside | Control::TouchUpOutside,
                                       [&screen](Control&, const Event*) { screen.maxProgImgSet(); });
            screen.setCells(images.cell, forecast.cell);
            // The first three outlets belong to the first cell and the last three to the second.
            // Both groups have the same types, so mixing them up would still compile.
            screen.setOutlets(images.caption, images.slider, images.value, forecast.caption, forecast.slider, forecast.value);
        }});
    ScreenClass::registerClass<SettingsDVCImages>("SettingsDVCImages");
}

// Both registrations hold a shared copy of the loader, which keeps it alive and gives every screen
// made here the same one. A null loader is passed on as it is.
void registerMapTile(std::shared_ptr<MapPreviewParameterLoader> layers) {
    Storyboard::registerScene<SettingsDVMapTileViewController>(
        kStoryboard, SettingsDVMapTileViewController::kStoryboardIdentifier,
        {.setUp = [layers](SettingsDVMapTileViewController& screen, NibBuilder&) { screen.setParameterLoader(layers); }});
    ScreenClass::registerClass("SettingsDVMapTileViewController", [layers] {
        auto screen = std::make_shared<SettingsDVMapTileViewController>();
        screen->setParameterLoader(layers);
        // The cast makes the lambda return a pointer to the base controller instead of the
        // concrete screen.
        return std::static_pointer_cast<ViewController>(screen);
    });
}

}  // namespace

void SettingsStoryboard::registerStoryboard(std::shared_ptr<MapPreviewParameterLoader> mapLayers) {
    Storyboard::registerScene<SettingsRootViewController>(kStoryboard, SettingsRootViewController::kStoryboardIdentifier);
    Storyboard::setInitialScene(kStoryboard, SettingsRootViewController::kStoryboardIdentifier);
    registerItem<SettingsDVCWeatherUnits>("SettingsDVCWeatherUnits", SettingsDVCWeatherUnits::kStoryboardIdentifier);
    registerImages();
    registerMapTile(std::move(mapLayers));
}

}  // namespace app
