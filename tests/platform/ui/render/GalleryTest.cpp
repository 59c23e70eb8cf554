/*
 * Builds two sample views in code and writes them as PNG files for people to look at. One is a
 * card that exercises label and gradient drawing, the other a set of layer effects. The test
 * itself checks that the files can be read back at the expected width; how they look is left to
 * the eye.
 */
#include "platform/ui/testing/Gallery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numbers>

#include "platform/graphics/Image.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/GradientLayer.h"
#include "platform/ui/view/View.h"

namespace {

using pf::Color;
using pf::Font;
using pf::Rect;
using pf::ui::Label;
using pf::ui::View;

// Built on the first call and shared by later ones.
const pf::ui::testing::Gallery& gallery() {
    static const pf::ui::testing::Gallery shared(VELTRANO_GALLERY);
    return shared;
}

// The parent keeps the label as a subview; the returned pointer lets the caller adjust it further.
// The frame is in the parent's coordinates.
std::shared_ptr<Label> addLabel(View& parent, const Rect& frame, const std::string& text, double size,
                                const Color& color = Color::whiteColor()) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFontOfSize(size));
    label->setTextColor(color);
    label->setText(text);
    parent.addSubview(label);
    return label;
}

// A weather card as the screens will draw them: a gradient, labels of several kinds, a badge.
std::shared_ptr<View> weatherCard() {
    auto card = std::make_shared<View>(Rect{0, 0, 320, 200});
    auto gradient = std::make_shared<pf::ui::GradientLayer>();
    gradient->setFrame(card->bounds());
    gradient->setColors({Color{0.16, 0.42, 0.78}, Color{0.05, 0.16, 0.36}});
    // Added before the labels, so it lies beneath them. The clipping set below cuts its square
    // corners to the card's radius of 16.
    card->layer().addSublayer(gradient);
    card->layer().setCornerRadius(16);
    card->setClipsToBounds(true);

    addLabel(*card, {16, 12, 220, 26}, "München, Großraum Süd", 20)->layer().setName("city");
    auto temperature = addLabel(*card, {16, 40, 150, 70}, "23°", 64);
    temperature->setShadowColor(Color{0, 0, 0, 0.4});
    temperature->setShadowOffset({0, 2});
    auto text = addLabel(*card, {16, 112, 288, 44},
                         "Überwiegend sonnig, am Nachmittag örtlich Schauer und Gewitter möglich", 15);
    text->setNumberOfLines(2);
    auto narrow = addLabel(*card, {180, 52, 124, 20}, "Böen bis 45 km/h aus Südwest", 15,
                           Color{1, 0.85, 0.2});
    narrow->setAdjustsFontSizeToFitWidth(true);
    // The text may shrink from 15 points to no less than 7.5 to fit the 124 points of width.
    narrow->setMinimumScaleFactor(0.5);
    auto truncated = addLabel(*card, {180, 76, 124, 20}, "Luftfeuchtigkeit 68 %, Taupunkt 14°", 15);
    truncated->setLineBreakMode(pf::LineBreakMode::TruncateMiddle);

    pf::TextAttributes outlined;
    outlined.font = Font::boldSystemFontOfSize(18);
    outlined.foregroundColor = Color::whiteColor();
    outlined.strokeColor = Color::blackColor();
    outlined.strokeWidth = -5;
    // Made without addLabel, which gives the whole text one font and colour and knows no outline.
    auto city = std::make_shared<Label>(Rect{16, 162, 150, 26});
    city->setAttributedText(pf::AttributedString("Zürich", outlined));
    card->addSubview(city);

    auto badge = std::make_shared<View>(Rect{270, 160, 36, 28});
    badge->setBackgroundColor(Color::colorWithWhite(0.8, 0.5));
    // Half the height of 28, so the short sides become half circles.
    badge->layer().setCornerRadius(14);
    badge->layer().setBorderWidth(1);
    badge->layer().setBorderColor(Color::whiteColor());
    card->addSubview(badge);
    // The badge's bounds, not its frame: the label is its child, and an origin of (270, 160) would
    // put the text far outside the badge.
    auto count = addLabel(*badge, badge->bounds(), "128", 15);
    count->setTextAlignment(pf::TextAlignment::Center);
    return card;
}

// Shapes of the layer model: rotation, shadow, rounded border, a missing picture's box.
std::shared_ptr<View> layerShapes() {
    auto root = std::make_shared<View>(Rect{0, 0, 240, 120});
    root->setBackgroundColor(Color::colorWithWhite(0.95));
    auto turned = std::make_shared<View>(Rect{20, 45, 80, 30});
    turned->setBackgroundColor(Color{0.9, 0.3, 0.2});
    // A turn of 30° about the centre (60, 60). The 80 × 30 box then spans about 84 × 66 points, so
    // it stays inside the root and clear of the ring at x 120.
    turned->setTransform(pf::AffineTransform::rotation(std::numbers::pi / 6));
    turned->layer().setShadowOpacity(0.5);
    turned->layer().setShadowOffset({3, 3});
    turned->layer().setShadowRadius(3);
    root->addSubview(turned);
    auto ring = std::make_shared<View>(Rect{120, 20, 40, 40});
    // Half the side of 40 makes a circle, and with no background set only the border is drawn.
    ring->layer().setCornerRadius(20);
    ring->layer().setBorderWidth(4);
    ring->layer().setBorderColor({0.1, 0.5, 0.9});
    root->addSubview(ring);
    auto missing = std::make_shared<pf::ui::ImageView>(Rect{120, 70, 110, 40});
    // No image is set, just the name of the one that could not be found, so the box for missing
    // contents is drawn.
    missing->layer().setMissingContentsName("invalid_tile");
    root->addSubview(missing);
    return root;
}

TEST(GalleryTest, WritesTheTestViewsForPeopleToLookAt) {
    // The first pair spells out its type and the bare list after it takes the same one. The list
    // lives as long as the loop, so the references into it stay valid.
    for (const auto& [name, view] : {std::pair{"ui-weather-card", weatherCard()}, {"ui-layer-shapes", layerShapes()}}) {
        EXPECT_FALSE(gallery().write(*view, name, 2)) << name;
        const auto file = gallery().folder() / (std::string(name) + ".png");
        // Reading the file back shows that it is a whole picture, not merely that a file exists.
        const std::optional<pf::Image> written = pf::Image::readFile(file);
        ASSERT_TRUE(written) << file;
        // At scale 2 the card's 320 points give 640 pixels and the shapes' 240 give 480.
        EXPECT_EQ(written->width(), static_cast<int>(view->bounds().width * 2));
    }
}

}  // namespace
