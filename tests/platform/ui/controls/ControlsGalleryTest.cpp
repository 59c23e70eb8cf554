/*
 * Builds one window holding a sample of each control and writes it as a picture called
 * ui-controls. The helpers supply what the rows need: caption heads a row, arrow draws the images
 * for the segments, and Wheel feeds the picker its rows and titles. The test places everything by
 * fixed coordinates from top to bottom, runs a layout pass and then hands the window to the
 * gallery. The assertions cover only the writing of the file; how the controls look is left to the
 * person who opens it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graphics/ImageRenderer.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/controls/VisualEffectView.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Color;
using pf::Rect;
using namespace pf::ui;

// Puts one line of small grey text at height y. Starting at 12 and 351 wide it ends at 363, which
// leaves the same margin of 12 at the right edge of the 375 wide sheet.
void caption(View& sheet, double y, const std::string& text) {
    auto label = std::make_shared<Label>(Rect{12, y, 351, 16});
    label->setFont(pf::Font::systemFontOfSize(11, pf::Font::Weight::Semibold));
    label->setTextColor(Color::colorWithWhite(0.4));
    label->setText(text);
    sheet.addSubview(label);
}

// A small arrow picture, drawn for the image segments.
std::shared_ptr<const pf::Image> arrow(bool right) {
    pf::ImageRenderer renderer({16, 16}, 2);
    const std::optional<pf::Image> image = renderer.image([right](pf::GraphicsContext& context) {
        context.setFillColor(Color::blackColor());
        context.beginPath();
        // With right set the corners are (4, 2), (12, 8) and (4, 14), so the tip lies at x = 12.
        // Otherwise each x is mirrored about the middle, x = 8, and the tip lies at 4.
        context.moveTo(right ? 4 : 12, 2);
        context.addLineTo(right ? 12 : 4, 8);
        context.addLineTo(right ? 4 : 12, 14);
        context.closePath();
        context.fillPath();
    });
    // A failed rendering yields a null pointer instead of dereferencing an empty optional. The
    // segment would then have neither title nor image.
    return image ? std::make_shared<const pf::Image>(*image) : nullptr;
}

// Serves as data source and delegate at once. The row counts have to match the lengths of the two
// arrays in titleForRow, 4 units and 3 speeds, because the row is used as an index without a
// check. A unit added to the array alone would not show, and a count raised alone would read past
// its end.
struct Wheel : PickerViewDataSource, PickerViewDelegate {
    int numberOfComponents(PickerView&) override { return 2; }
    int numberOfRowsInComponent(PickerView&, int component) override { return component == 0 ? 4 : 3; }
    std::optional<std::string> titleForRow(PickerView&, int row, int component) override {
        static const char* units[] = {"°C", "°F", "K", "°R"};
        static const char* speeds[] = {"km/h", "m/s", "Knoten"};
        return component == 0 ? units[row] : speeds[row];
    }
};

TEST(ControlsGalleryTest, ASheetOfEveryControlIsWrittenForPeopleToLookAt) {
    // Declared first, so it is destroyed last, after the window and the controls.
    testsupport::TestEnvironment env;
    auto screen = std::make_shared<Screen>(Rect{0, 0, 375, 840}, 2);
    Window window(screen);
    window.setBackgroundColor(Color::colorWithWhite(0.94));

    caption(window, 8, "BUTTONS: system, custom, pressed, disabled, info, add");
    auto done = Button::buttonWithType(Button::Type::System);
    done->setTitle("Fertig");
    done->setFrame({12, 28, 70, 36});
    window.addSubview(done);
    auto custom = Button::buttonWithType(Button::Type::Custom);
    custom->setTitle("Übernehmen");
    custom->setBackgroundColor(Color{0.16, 0.42, 0.78});
    custom->layer().setCornerRadius(8);
    custom->setFrame({88, 28, 110, 36});
    window.addSubview(custom);
    auto pressed = Button::buttonWithType(Button::Type::System);
    pressed->setTitle("Gedrückt");
    pressed->setFrame({200, 28, 80, 36});
    // A highlighted state is set by hand, since nobody touches the button while the picture is
    // made.
    pressed->setHighlighted(true);
    window.addSubview(pressed);
    auto off = Button::buttonWithType(Button::Type::System);
    off->setTitle("Aus");
    off->setEnabled(false);
    off->setFrame({280, 28, 40, 36});
    window.addSubview(off);
    auto info = Button::buttonWithType(Button::Type::InfoDark);
    info->setFrame({318, 35, 22, 22});
    window.addSubview(info);
    auto add = Button::buttonWithType(Button::Type::ContactAdd);
    add->setFrame({346, 35, 22, 22});
    window.addSubview(add);

    caption(window, 72, "SWITCHES, SLIDER, PROGRESS, ACTIVITY");
    // Only the position is given, and the size is zero. The same goes for the second switch and
    // for the height of the picker further down, so these controls have to bring their own
    // measures.
    auto on = std::make_shared<Switch>(Rect{12, 92, 0, 0});
    on->setOn(true);
    window.addSubview(on);
    auto offSwitch = std::make_shared<Switch>(Rect{72, 92, 0, 0});
    window.addSubview(offSwitch);
    auto slider = std::make_shared<Slider>(Rect{134, 92, 180, Slider::kHeight});
    slider->setValue(0.35);
    window.addSubview(slider);
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    spinner->setFrame({330, 97, 20, 20});
    // An indicator that was never started is hidden, so without this call its place in the row
    // would be blank.
    spinner->startAnimating();
    window.addSubview(spinner);
    auto progress = std::make_shared<ProgressView>();
    progress->setFrame({12, 134, 351, ProgressView::kHeight});
    progress->setProgress(0.6);
    window.addSubview(progress);

    caption(window, 146, "SEGMENTED: a selection; momentary images");
    // Each item is a title and an image, and one of them is left empty: here the images, in the
    // arrow control below the titles.
    auto mapType = std::make_shared<SegmentedControl>(std::vector<SegmentedControl::Item>{{"Karte", nullptr}, {"Satellit", nullptr}, {"Hybrid", nullptr}});
    mapType->setSelectedSegmentIndex(1);
    mapType->setFrame({12, 166, 250, SegmentedControl::kHeight});
    window.addSubview(mapType);
    auto backForward = std::make_shared<SegmentedControl>(std::vector<SegmentedControl::Item>{{std::nullopt, arrow(false)}, {std::nullopt, arrow(true)}});
    backForward->setMomentary(true);
    // The flag comes first, then the segment. Swapping them would still compile, as bool and int
    // convert into each other, but would enable segment 0 instead of disabling the right arrow.
    backForward->setEnabledForSegment(false, 1);
    backForward->setFrame({274, 166, 89, SegmentedControl::kHeight});
    window.addSubview(backForward);

    caption(window, 204, "TEXT FIELDS: placeholder, editing, line, secure");
    auto empty = std::make_shared<TextField>(Rect{12, 224, 170, 34});
    empty->setBorderStyle(TextField::BorderStyle::RoundedRect);
    empty->setPlaceholder("Ort suchen");
    window.addSubview(empty);
    auto editing = std::make_shared<TextField>(Rect{192, 224, 171, 34});
    editing->setBorderStyle(TextField::BorderStyle::RoundedRect);
    editing->setClearButtonMode(TextField::ViewMode::WhileEditing);
    editing->setText("Zürich");
    window.addSubview(editing);
    // Called once the field is in the window. Its clear button is set to appear only while
    // editing, so this step is what brings it into the picture.
    editing->becomeFirstResponder();
    auto line = std::make_shared<TextField>(Rect{12, 266, 170, 30});
    line->setBorderStyle(TextField::BorderStyle::Line);
    line->setText("Straße 12");
    window.addSubview(line);
    auto secret = std::make_shared<TextField>(Rect{192, 266, 171, 30});
    secret->setBorderStyle(TextField::BorderStyle::Bezel);
    secret->setSecureTextEntry(true);
    secret->setText("geheim");
    window.addSubview(secret);

    caption(window, 304, "SEARCH BAR with a cancel button");
    auto search = std::make_shared<SearchBar>(Rect{0, 322, 375, SearchBar::kHeight});
    search->setPlaceholder("Suchen");
    search->setText("Genf");
    search->setShowsCancelButton(true);
    window.addSubview(search);

    caption(window, 384, "TEXT VIEW");
    auto text = std::make_shared<TextView>(Rect{12, 404, 351, 70});
    text->setText("Überwiegend sonnig, am Nachmittag örtlich Schauer und Gewitter möglich. Nachts klar und kühl, "
                  "gegen Morgen Nebel in den Niederungen.");
    text->setFont(pf::Font::systemFontOfSize(14));
    window.addSubview(text);

    caption(window, 482, "PICKER (two wheels)");
    // Held by the test until after the picture is written, whatever kind of reference the picker
    // keeps to its source and delegate.
    auto wheel = std::make_shared<Wheel>();
    auto picker = std::make_shared<PickerView>(Rect{12, 502, 351, 0});
    picker->setBackgroundColor(Color::whiteColor());
    picker->setDataSource(wheel);
    picker->setDelegate(wheel);
    // The arguments are row, then component, both counted from zero: this picks "°F" in the first
    // wheel, the next line "Knoten" in the second. The source is already set, so the rows exist
    // when they are selected.
    picker->selectRow(1, 0);
    picker->selectRow(2, 1);
    window.addSubview(picker);

    caption(window, 726, "VISUAL EFFECT (tint only) over stripes: extra light, dark");
    // Eight stripes, each 22 wide with a gap of 22, run from x = 12 to 342. Dividing by 8.0
    // spreads the hue from 0 to 0.875; an integer division would give every stripe hue 0.
    for (int i = 0; i < 8; ++i) {
        auto stripe = std::make_shared<View>(Rect{12 + i * 44.0, 746, 22, 80});
        stripe->setBackgroundColor(Color::colorWithHue(i / 8.0, 0.8, 0.9));
        window.addSubview(stripe);
    }
    // The first element spells out std::pair so that the type of the list can be deduced; the
    // second may then use bare braces.
    for (const auto& [style, x] : {std::pair{BlurEffect::Style::ExtraLight, 24.0}, {BlurEffect::Style::Dark, 200.0}}) {
        auto effect = std::make_shared<VisualEffectView>(BlurEffect(style));
        // The panels cover y 756 to 816 while the stripes cover 746 to 826, so 10 points of plain
        // stripe stay visible above and below for comparison.
        effect->setFrame({x, 756, 150, 60});
        auto label = std::make_shared<Label>(Rect{0, 0, 150, 60});
        label->setText(style == BlurEffect::Style::Dark ? "Dunkel" : "Hell");
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setTextColor(style == BlurEffect::Style::Dark ? Color::whiteColor() : Color::blackColor());
        // The label goes into the content view, not into the effect view itself, so that it
        // belongs to the content above the tint.
        effect->contentView().addSubview(label);
        window.addSubview(effect);
    }

    // Settles the frames of all subviews before the window is drawn.
    window.layoutIfNeeded();
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    // A false result goes together with an existing file in these two checks, so a true one counts
    // as failure here.
    EXPECT_FALSE(gallery.write(window, "ui-controls", 2));
    EXPECT_TRUE(std::filesystem::exists(gallery.folder() / "ui-controls.png"));
}

}  // namespace
