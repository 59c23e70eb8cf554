/*
 * Draws the map player's time slider with different date lists and writes each result as a named
 * gallery picture. The tests build their dates from day and time fields, and one helper sets up
 * slider, panel and ground and passes the whole view to a shared gallery. A test fails when the
 * gallery returns an error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Veltrano/maps/player/HoverView.h"
#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/player/OVSliderAnnotations.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::ui::testing::Gallery;

const Gallery& gallery() {
    static const Gallery shared(VELTRANO_GALLERY);
    return shared;
}

// The slider as the player holds it: in the hover panel over a map-coloured ground, phone-wide.
void write(const std::vector<pf::Date>& dates, double xstart, double value, const std::string& name) {
    auto ground = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 375, 96});
    ground->setBackgroundColor(pf::Color{0.36, 0.47, 0.55, 1});
    auto hover = std::make_shared<app::HoverView>(pf::Rect{8, 8, 359, 80});
    hover->awakeFromNib();
    ground->addSubview(hover);
    auto slider = std::make_shared<app::OVSlider>(pf::Rect{20, 15, 319, 50});
    // Values are zero-based frame positions, so 40 dates give 39; the empty case is split off
    // because size() - 1 would wrap round at zero.
    slider->setMaximumValue(dates.empty() ? 0 : static_cast<double>(dates.size() - 1));
    slider->setValue(value);
    slider->setXstart(xstart);
    slider->setDtgs(dates);
    hover->addSubview(slider);
    const pf::Error error = gallery().write(*ground, name);
    EXPECT_FALSE(error) << error.description();
}

std::vector<pf::Date> every(pf::Date first, double seconds, int count) {
    std::vector<pf::Date> dates;
    // Offsets count from the first date: 40 dates 300 seconds apart from 22:50 end 195 minutes
    // later, at 02:05.
    for (int i = 0; i < count; ++i) dates.push_back(first.dateByAddingTimeInterval(i * seconds));
    return dates;
}

class SliderGalleryTest : public ::testing::Test {
protected:
    pf::Date at(int day, int hour, int minute = 0) {
        pf::Calendar::Components fields;
        fields.year = 2026, fields.month = 12, fields.day = day, fields.hour = hour, fields.minute = minute, fields.second = 0;
        return *calendar.date(fields);
    }

    testsupport::TestEnvironment environment;
    pf::Calendar calendar;
};

// 0.75 is 30 of 40 dates, and 29 is the thirtieth date's index.
TEST_F(SliderGalleryTest, ObservedAndForecastPicturesOverMidnight) {
    // Thirty observed pictures and ten forecast ones, five minutes apart; the last observed shown.
    write(every(at(16, 22, 50), 300, 40), 0.75, 29, "slider-times");
}

TEST_F(SliderGalleryTest, DailyFrames) { write(every(at(16, 0), 86400, 8), 0.5, 2, "slider-days"); }

TEST_F(SliderGalleryTest, OneDate) { write({at(16, 9, 5)}, 1, 0, "slider-one-date"); }

}  // namespace
