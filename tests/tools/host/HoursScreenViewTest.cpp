/*
 * Builds the host's hours screen from 24 made-up rows and a plain picture, then checks how table
 * and picture are stacked. The finished screen is also written to the gallery.
 */
#include "tools/host/HoursScreenView.h"

#include <gtest/gtest.h>

#include "platform/ui/testing/Gallery.h"
#include "tests/support/TestEnvironment.h"

namespace {

using host::HoursScreenView;

// Temperatures run from -3 to 8 and start over at noon; every third hour, from midnight on, has
// snow showers.
std::vector<HoursScreenView::Row> day() {
    std::vector<HoursScreenView::Row> rows;
    for (int h = 0; h < 24; ++h) {
        rows.push_back({(h < 10 ? "0" : "") + std::to_string(h) + ":00", std::to_string(h % 12 - 3) + "°C",
                        h % 3 ? "Partly cloudy" : "Light snow showers", "rain 40% 0.2mm · wind SSE 26 km/h"});
    }
    return rows;
}

// A grey picture of 750 × 400 pixels at scale 2.
std::shared_ptr<const pf::Image> picture() {
    // Grey8 takes one byte a pixel, so a row is 750 bytes long.
    auto image = pf::Image::fromPixels(750, 400, pf::Image::PixelLayout::Grey8, 750, pf::Data(750 * 400, 160));
    image->setScale(2);
    return std::make_shared<const pf::Image>(*image);
}

TEST(HoursScreenViewTest, TheHoursSitUnderThePictureAndEveryRowIsShown) {
    testsupport::TestEnvironment environment;
    auto screen = std::make_shared<HoursScreenView>("Next 24 hours – Berlin", day(), picture());
    // 400 pixels at scale 2 are 200 points, where the table begins. The screen grows with its
    // rows, so all 24 are visible without scrolling.
    EXPECT_EQ(screen->table().frame().y, 200);
    EXPECT_EQ(screen->table().indexPathsForVisibleRows().size(), 24u);
    EXPECT_EQ(screen->frame().height, 200 + 28 + 24 * HoursScreenView::kRowHeight);
    EXPECT_FALSE(pf::ui::testing::Gallery(VELTRANO_GALLERY).write(*screen, "host-hours", 2));

    // Without a picture a labelled box takes its place.
    auto bare = std::make_shared<HoursScreenView>("Next 24 hours", day(), nullptr);
    EXPECT_GT(bare->table().frame().y, 0);
}

}  // namespace
