/*
 * Checks a map pin that switches between a weather look and the standard pin look. Being added to
 * a view or being selected makes the pin decide: it needs the red tint and no sibling covering it,
 * and it observes merges when it stands for a search result. The fixture offers one search result,
 * a plain 320 by 320 view in place of the map, and a helper that builds pins centred at (100,
 * 100). Tests that need an observation download it before the pin is added, as the texts are
 * filled in at that moment.
 */
#include <gtest/gtest.h>

#include "Veltrano/maps/badges/OVWeatherAnnotationView.h"
#include "Veltrano/maps/badges/SearchResultAnnotation.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/search/SearchResult.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/map/PointAnnotation.h"
#include "platform/ui/render/Snapshot.h"
#include "tests/support/Pixels.h"
#include "tests/Veltrano/maps/MapsWorld.h"

namespace {

using app::OVWeatherAnnotationView;
using mapstest::MapsWorld;
using pf::ui::PinAnnotationView;

class WeatherPinTest : public ::testing::Test {
protected:
    // The result describes the same place as MapsWorld::berlin(), whose downloaded observation the
    // tests then expect the pin to show.
    WeatherPinTest() {
        auto found = std::make_shared<vbase::SearchResult>();
        found->setUid(vbase::Number(18228265));
        found->setName(std::string("Berlin"));
        found->setLatitude(vbase::Number(52.52));
        found->setLongitude(vbase::Number(13.405));
        found->setTimezone(std::string("Europe/Berlin"));
        result = std::make_shared<app::SearchResultAnnotation>(found);
    }
    // The tint is set before the pin reaches a map, because the decision made on arrival depends
    // on it.
    std::shared_ptr<OVWeatherAnnotationView> pin(std::shared_ptr<pf::ui::MapAnnotation> annotation,
                                                 const pf::Color& tint = PinAnnotationView::redPinColor()) {
        auto made = std::make_shared<OVWeatherAnnotationView>(std::move(annotation), "weather");
        made->setPinTintColor(tint);
        made->setCenter({100, 100});
        return made;
    }

    MapsWorld world;
    std::shared_ptr<app::SearchResultAnnotation> result;
    std::shared_ptr<pf::ui::View> map = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 320, 320});
};

TEST_F(WeatherPinTest, ARedPinShowsTheWeatherOfItsSearchResult) {
    ASSERT_TRUE(world.download(MapsWorld::berlin()));
    // The units the user chose: Fahrenheit and metres per second.
    pf::UserDefaults::standardUserDefaults().setInteger(1, "temperature");
    // Both units are stored before the pin is added, since its texts are formatted on arrival. The
    // expected strings below use the same 1 and 3.
    pf::UserDefaults::standardUserDefaults().setInteger(3, "wind");
    auto view = pin(result);
    map->addSubview(view);
    EXPECT_TRUE(view->showWeather());
    EXPECT_TRUE(view->observesMerges());
    ASSERT_TRUE(view->obs());
    EXPECT_EQ(view->tx(), vbase::MeteoMapping::formattedTempString(*view->obs()->tt(), 1));
    EXPECT_EQ(view->ff(), vbase::MeteoMapping::formattedWindString(*view->obs()->ff(), 3));
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (pf::Size{32, 32})) << "the symbol is the pin's image";
    EXPECT_FALSE(view->layer().contents()) << "drawn by the pin alone";
}

TEST_F(WeatherPinTest, TheWeatherPinGrowsToHoldItsTextsAndShrinksBack) {
    ASSERT_TRUE(world.download(MapsWorld::berlin()));
    auto view = pin(result);
    // Read before the pin is added, because growing changes the offset and the end of the test
    // compares with this starting value.
    const pf::Point standardOffset = view->centerOffset();
    map->addSubview(view);
    ASSERT_TRUE(view->showWeather());
    ASSERT_FALSE(view->ff().empty());
    // The symbol keeps its place at the top left; the wind text (10, 45, 70, 10) fits below it.
    const pf::Rect frame = view->frame();
    // A 32 point symbol centred on 100 starts at 100 - 16 = 84. The frame grows to the right and
    // downwards from there, and to hold the wind text it must reach 10 + 70 = 80 across and 45 +
    // 10 = 55 down.
    EXPECT_EQ(frame.origin(), (pf::Point{100 - 16, 100 - 16}));
    EXPECT_GE(frame.width, 80);
    EXPECT_GE(frame.height, 55);
    // Growing to one side moves the middle of the view by half the added size, and the offset
    // makes up for it. A frame 80 wide, for example, shifts it by (80 - 32) / 2 = 24.
    EXPECT_EQ(view->centerOffset(), (pf::Point{standardOffset.x + (frame.width - 32) / 2,
                                               standardOffset.y + (frame.height - 32) / 2}));
    const auto picture = pf::ui::snapshot(*view, 2);
    ASSERT_TRUE(picture);
    bool blue = false;
    // The snapshot has two pixels per point, so the wind text at 10 to 80 across and 45 to 55 down
    // covers the pixels 20 to 160 and 90 to 110.
    for (int x = 20; x < 160 && !blue; ++x) {
        for (int y = 90; y < 110 && !blue; ++y) {
            const auto p = testsupport::pixelAt(*picture, x, y);
            // One clearly blue and nearly opaque pixel is enough. The thresholds leave room for
            // the softened edges of the glyphs.
            blue = p[2] > 150 && p[0] < 90 && p[1] < 90 && p[3] > 200;
        }
    }
    EXPECT_TRUE(blue) << "the wind speed is drawn in blue below the symbol";

    // Without weather it is the standard pin again, where it stood.
    view->setShowWeather(false);
    EXPECT_EQ(view->bounds().size(), (pf::Size{PinAnnotationView::kWidth, PinAnnotationView::kHeight}));
    EXPECT_EQ(view->centerOffset(), standardOffset);
    EXPECT_EQ(view->center(), (pf::Point{100, 100}));
}

TEST_F(WeatherPinTest, OnlyARedPinThatNothingCoversShowsWeather) {
    auto green = pin(result, PinAnnotationView::greenPinColor());
    map->addSubview(green);
    EXPECT_FALSE(green->showWeather());
    // Selecting is the other way to start the weather, so the green pin is tried on both paths.
    green->setSelected(true);
    EXPECT_FALSE(green->showWeather());
    EXPECT_FALSE(green->isSelected()) << "the platform's selection is not run for other tints";
    ASSERT_NE(green->genAnnotation(), nullptr);
    EXPECT_EQ(green->genAnnotation()->reuseIdentifier(), OVWeatherAnnotationView::kStandardPinIdentifier);
    EXPECT_EQ(green->genAnnotation()->pinTintColor(), PinAnnotationView::greenPinColor());
    EXPECT_EQ(green->image(), green->genAnnotation()->image()) << "the standard pin's picture";

    // A view of the map under the pin's centre switches the weather off as the pin arrives.
    auto cover = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 320, 320});
    auto covered = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 320, 320});
    // The cover goes in first, so it is already a sibling when the pin arrives. It fills the whole
    // view and so contains the pin's centre at (100, 100).
    covered->addSubview(cover);
    auto red = pin(result);
    covered->addSubview(red);
    EXPECT_FALSE(red->showWeather());
    red->setSelected(true);
    EXPECT_FALSE(red->showWeather()) << "a sibling overlaps it";
    EXPECT_TRUE(red->isSelected());
    cover->removeFromSuperview();
    // The pin is already selected here. Selecting it again makes it repeat the check, now without
    // the cover.
    red->setSelected(true);
    EXPECT_TRUE(red->showWeather());
}

TEST_F(WeatherPinTest, ARedPinOfAnotherPlaceKeepsTheWeatherLookWithoutObservation) {
    // A plain point annotation is no search result, so there is nothing to look up. The weather
    // look and the observation are separate states, and the first can be on while the second is
    // empty.
    auto place = std::make_shared<pf::ui::PointAnnotation>(pf::LocationCoordinate2D{52.5, 13.4}, "Somewhere");
    auto view = pin(place);
    map->addSubview(view);
    EXPECT_TRUE(view->showWeather());
    EXPECT_FALSE(view->obs());
    EXPECT_FALSE(view->observesMerges());
    EXPECT_TRUE(view->tx().empty());
}

TEST_F(WeatherPinTest, ReuseAndRemovalStopObserving) {
    ASSERT_TRUE(world.download(MapsWorld::berlin()));
    auto view = pin(result);
    map->addSubview(view);
    ASSERT_TRUE(view->observesMerges());
    // Reuse is prepared while the pin is still in the map, so the clean-up cannot come from a
    // removal.
    view->prepareForReuse();
    EXPECT_FALSE(view->observesMerges());
    EXPECT_FALSE(view->showWeather());
    EXPECT_FALSE(view->obs());
    EXPECT_TRUE(view->tx().empty() && view->ff().empty());
    EXPECT_EQ(view->image(), view->genAnnotation()->image());

    // Taking the pin out and adding it again starts the weather afresh, which the removal check
    // below needs as its starting point.
    view->removeFromSuperview();
    map->addSubview(view);
    ASSERT_TRUE(view->observesMerges());
    // The call goes through a reference to the base view, so the pin has to clean up even when the
    // caller does not know its type.
    pf::ui::View& base = *view;
    base.removeFromSuperview();
    EXPECT_FALSE(view->observesMerges());
    EXPECT_FALSE(view->showWeather()) << "leaving the map starts nothing again";
    EXPECT_FALSE(view->obs());
    // Released while observing: a later merge finds nobody.
    map->addSubview(view);
    // The map holds the pin as a subview, so both references must go before it is released. The
    // download that follows brings the merge that must not reach it.
    view.reset();
    map.reset();
    ASSERT_TRUE(world.download(MapsWorld::berlin()));
}

}  // namespace
