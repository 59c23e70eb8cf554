/*
 * Lays out four weather panels in code: a banner across the picture, a free card, a column along
 * its height and a small strip. Each layout starts from panel(), then adds labels, a symbol and an
 * arrow through small helpers that insert the part as a subview and return it. The returned part
 * is stored in the overlay's matching member, and members a design does not use stay null, so code
 * that fills an overlay has to test each one.
 */
#include "Veltrano/media/photos/PhotoOverlayDesigns.h"

#include "Veltrano/media/photos/PhotoOverlayView.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {

namespace {

using Label = std::shared_ptr<pf::ui::Label>;

// A mask of 0 marks a free panel and gives it rounded corners of 8; a panel that spans the picture
// lies against its edges and stays square. Touches are switched off so that the overlay does not
// take them from the views beneath it.
std::shared_ptr<PhotoOverlayView> panel(const pf::Rect& frame, unsigned mask, double alpha = 0.45) {
    auto overlay = std::make_shared<PhotoOverlayView>(frame);
    overlay->setAutoresizingMask(mask);
    overlay->setBackgroundColor(pf::Color(0, 0, 0, alpha));
    overlay->layer().setCornerRadius(mask == 0 ? 8 : 0);
    overlay->setUserInteractionEnabled(false);
    return overlay;
}

Label label(PhotoOverlayView& overlay, const pf::Rect& frame, double size, bool bold = false,
            pf::TextAlignment alignment = pf::TextAlignment::Left) {
    auto made = std::make_shared<pf::ui::Label>(frame);
    made->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    made->setTextColor(pf::Color::whiteColor());
    made->setTextAlignment(alignment);
    overlay.addSubview(made);
    return made;
}

std::shared_ptr<pf::ui::ImageView> symbol(PhotoOverlayView& overlay, const pf::Rect& frame) {
    auto made = std::make_shared<pf::ui::ImageView>(frame);
    made->setContentMode(pf::ui::View::ContentMode::ScaleAspectFit);
    overlay.addSubview(made);
    return made;
}

std::shared_ptr<OVWindArrow> arrow(PhotoOverlayView& overlay, const pf::Rect& frame) {
    // The ring and the turning arrow only: the speed stands in the overlay's own labels.
    auto made = std::make_shared<OVWindArrow>(OVWindArrow::NibParts{.unit = false, .sector = false});
    made->setFrame(frame);
    overlay.addSubview(made);
    return made;
}

// Across the width: symbol, temperature, place and date on their own lines, the weather text.
std::shared_ptr<PhotoOverlayView> banner(double width) {
    auto o = panel({0, 0, width, 84}, PhotoOverlayView::kSpanWidth);
    o->symbolImageView = symbol(*o, {8, 6, 72, 72});
    o->temperatureLabel = label(*o, {86, 8, 110, 44}, 34, true);
    // Starts at 200 and ends 8 before the right edge: at width 375 it is 167 wide and ends at 367,
    // at 500 it is 292 wide and ends at 492.
    o->cityLabel = label(*o, {200, 10, width - 208, 22}, 17, true, pf::TextAlignment::Right);
    o->dateLabel = label(*o, {200, 34, width - 208, 18}, 13, false, pf::TextAlignment::Right);
    o->weatherLabel = label(*o, {86, 56, width - 94, 20}, 14);
    return o;
}

// A free panel: place with the date, symbol, temperature, wind number with its unit and the arrow.
std::shared_ptr<PhotoOverlayView> card() {
    auto o = panel({0, 0, 200, 132}, 0);
    o->cityLabel = label(*o, {10, 6, 180, 20}, 14, true);
    o->symbolImageView = symbol(*o, {6, 30, 60, 60});
    o->temperatureLabel = label(*o, {70, 34, 120, 40}, 30, true);
    o->windArrow = arrow(*o, {10, 94, 32, 32});
    // The number ends at 100, exactly where the unit's label begins, so a change to one frame
    // affects the other.
    o->windLabel = label(*o, {50, 96, 50, 28}, 22, true);
    o->windUnitLabel = label(*o, {100, 102, 90, 20}, 13);
    return o;
}

// Along the height: every value under the other, the wind with its unit in one text.
std::shared_ptr<PhotoOverlayView> column(double height) {
    auto o = panel({0, 0, 118, height}, PhotoOverlayView::kSpanHeight);
    o->cityLabel = label(*o, {6, 10, 106, 20}, 14, true, pf::TextAlignment::Center);
    o->dateLabel = label(*o, {6, 30, 106, 16}, 11, false, pf::TextAlignment::Center);
    o->symbolImageView = symbol(*o, {19, 50, 80, 80});
    o->temperatureLabel = label(*o, {6, 132, 106, 36}, 28, true, pf::TextAlignment::Center);
    double y = 176;
    // Pointers to the members let one loop create and connect each row; the order of this list is
    // the order on the picture.
    for (Label* target : {&o->windLabel, &o->humidityLabel, &o->pressureLabel, &o->precipitationLabel, &o->sunHoursLabel}) {
        *target = label(*o, {6, y, 106, 20}, 14, false, pf::TextAlignment::Center);
        y += 26;
    }
    // After five rows of 26, y is 176 + 130 = 306, so this label ends at 342 and still fits the
    // shorter column of 375.
    o->weatherLabel = label(*o, {6, y, 106, 36}, 12, false, pf::TextAlignment::Center);
    o->weatherLabel->setNumberOfLines(2);
    return o;
}

// A small strip: temperature, symbol, the place with the date in one text, the arrow.
std::shared_ptr<PhotoOverlayView> strip() {
    auto o = panel({0, 0, 236, 64}, 0, 0.35);
    o->temperatureLabel = label(*o, {8, 4, 84, 40}, 32, true);
    o->symbolImageView = symbol(*o, {92, 8, 48, 48});
    o->cityLabel = label(*o, {8, 44, 220, 18}, 12);
    o->windArrow = arrow(*o, {146, 10, 34, 34});
    o->humidityLabel = label(*o, {184, 16, 48, 20}, 14);
    return o;
}

}  // namespace

// Every call builds a new overlay. The banner's 375 and the column's 500 are the sides of an
// upright 3:4 picture. Any index other than 0, 1 or 2, even a negative one, gives the strip.
std::shared_ptr<PhotoOverlayView> PhotoOverlayDesigns::portrait(int index) {
    switch (index) {
        case 0: return banner(375);
        case 1: return card();
        case 2: return column(500);
        default: return strip();
    }
}

// The picture lies on its side here, so the two lengths swap: the banner gets 500 and the column
// 375. The free panels are the same in both forms.
std::shared_ptr<PhotoOverlayView> PhotoOverlayDesigns::landscape(int index) {
    switch (index) {
        case 0: return banner(500);
        case 1: return card();
        case 2: return column(375);
        default: return strip();
    }
}

}  // namespace app
