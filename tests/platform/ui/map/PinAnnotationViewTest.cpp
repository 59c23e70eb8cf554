/*
 * Checks which image a map pin answers. Until an image is set, the pin gives its own drawing in
 * its current tint, at the main screen's scale and the class's own size. Once one is set, it gives
 * back that very object. The drawing's colour is judged from a single pixel in the head, so its
 * outline goes unchecked.
 */
#include "platform/ui/map/PinAnnotationView.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/map/PointAnnotation.h"
#include "platform/ui/view/Screen.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::ui::PinAnnotationView;

// The middle of the pin's head, in pixels of a picture at `scale`.
bool headShows(const pf::Image& picture, const pf::Color& tint) {
    const double scale = picture.scale();
    const auto pixel = testsupport::pixelAt(picture, static_cast<int>(PinAnnotationView::kWidth / 2 * scale),
                                            static_cast<int>(10 * scale));
    // A wide tolerance: a tint component of 1 accepts 196 to 255 and one of 0 accepts 0 to 59.
    // Alpha has no tolerance and must be 255.
    const auto near = [](int channel, double wanted) { return std::abs(channel - wanted * 255) < 60; };
    return pixel[3] == 255 && near(pixel[0], tint.red()) && near(pixel[1], tint.green()) && near(pixel[2], tint.blue());
}

TEST(PinAnnotationViewTest, AnswersItsOwnDrawingAsItsImageUntilOneIsSet) {
    testsupport::TestEnvironment environment;
    auto annotation = std::make_shared<pf::ui::PointAnnotation>(pf::LocationCoordinate2D{52.5, 13.4});
    PinAnnotationView pin(annotation, "pin");
    const auto red = pin.image();
    ASSERT_TRUE(red);
    EXPECT_EQ(red->scale(), pf::ui::Screen::mainScreen().scale());
    EXPECT_DOUBLE_EQ(red->size().width, PinAnnotationView::kWidth);
    EXPECT_DOUBLE_EQ(red->size().height, PinAnnotationView::kHeight);
    EXPECT_TRUE(headShows(*red, PinAnnotationView::redPinColor()));
    // Compares pointers, so drawing an equal picture again would fail here.
    EXPECT_EQ(pin.image(), red) << "drawn once per tint";

    pin.setPinTintColor(PinAnnotationView::greenPinColor());
    ASSERT_TRUE(pin.image());
    EXPECT_NE(pin.image(), red);
    EXPECT_TRUE(headShows(*pin.image(), PinAnnotationView::greenPinColor()));

    auto own = std::make_shared<const pf::Image>(*pf::ImageRenderer({10, 10}, 1).image([](pf::GraphicsContext& c) {
        c.setFillColor({0, 0, 1});
        c.fillRect({0, 0, 10, 10});
    }));
    pin.setImage(own);
    EXPECT_EQ(pin.image(), own);
}

}  // namespace
