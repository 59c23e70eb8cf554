/*
 * Checks how the map places city markers with their dots, labels and weather badges, and how it
 * takes markers up again. atBerlin() fixes zoom and centre, near() makes cities at point offsets
 * from there, and addLocations() gets the complete new list: cities left out leave the map, shown
 * ones are kept by uid or, without one, by record. locations() and locationViews() are then read
 * side by side by index. A marker taken off is held for a later pass with a city of its rank,
 * until two empty lists or a memory warning let it go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <typeinfo>

#include "Veltrano/maps/badges/OVMapWeatherDetailView.h"
#include "Veltrano/maps/tiled/MapBackgroundView.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/maps/MapsWorld.h"

namespace {

using app::MapCityMarkers;
using app::MapScrollView;
using mapstest::MapsWorld;
using Cities = MapScrollView::Cities;

class MapCityMarkersTest : public ::testing::Test {
protected:
    // Zoom 32 (level 5) centred on Berlin: about 91 points a degree of longitude.
    void atBerlin(double zoom = 32) {
        map->setZoomScale(zoom);
        map->setVisibleArea(MapsWorld::area({MapsWorld::rect(13.405, 52.52, 13.405, 52.52)}, 0, 5), false, true);
        // Showing a place without size goes to the largest scale, so the wanted zoom has to be set
        // once more after it.
        map->setZoomScale(zoom);
        // The report of setVisibleArea() comes on the next turn of the loop; it is taken here so
        // that it does not fall into the test's own steps.
        pf::RunLoop::main().runUntilIdle();
    }
    // A city this many points right of and below Berlin's plane position at the current zoom.
    std::shared_ptr<vbase::OVMapCityAnnotation> near(std::optional<std::int64_t> uid, const std::string& name, double dx,
                                                     double dy, int level = 1) {
        const pf::Point plane = MapScrollView::calculateScaledPosition({13.405, 52.52});
        // Dividing by the zoom turns screen points into plane points: 30 points at zoom 32 are 30
        // / 32, about 0.94. The zoom must therefore be set before a city is made, and a later zoom
        // changes the distance in points.
        const pf::Point there = MapScrollView::invCalculateScaledPosition(
            {plane.x + dx / map->zoomScale(), plane.y + dy / map->zoomScale()});
        // A plane position converted back has longitude in x and latitude in y, while city() takes
        // latitude first.
        return MapsWorld::city(uid, name, there.y, there.x, level);
    }
    // The index is that of locations(). at() throws when there is no such marker, so a test stops
    // there instead of reading past the end.
    pf::ui::View& marker(std::size_t index) const { return *map->cities().locationViews().at(index); }

    testsupport::TestEnvironment env;
    std::shared_ptr<MapScrollView> map = MapsWorld::mapView();
};

TEST_F(MapCityMarkersTest, ACityOfRankNShowsFromLevelNOn) {
    for (std::int64_t resolution = 0; resolution <= 5; ++resolution) {
        // Scales 1, 2, 4, 8, 16 and 32 give levels 0 to 5 exactly.
        map->setZoomScale(std::exp2(static_cast<double>(resolution)));
        ASSERT_EQ(map->resolution(), resolution);
        for (int level = 1; level <= 5; ++level) {
            map->addLocations(Cities{MapsWorld::city(7, "Berlin", 52.52, 13.405, level)}, std::nullopt);
            // Rank 3 is absent at level 2 and present from level 3 on. Ranks from
            // kFirstHiddenLevel up stay away even when the level is high enough.
            const bool shown = level <= resolution && level < MapCityMarkers::kFirstHiddenLevel;
            EXPECT_EQ(map->locations().size(), shown ? 1u : 0u) << "level " << level << " at " << resolution;
            // The ranks share uid 7, and a shown city is kept by its uid, so without this clearing
            // the next rank would meet the old record.
            map->addLocations(Cities{}, std::nullopt);
        }
    }
}

TEST_F(MapCityMarkersTest, DotsByRank) {
    atBerlin();
    // One row for each rank that has a dot. A radius of half the side makes a circle, as 3.5 does
    // for a side of 7, and 0 leaves a square.
    struct Case {
        int level;
        double side;
        bool yellow;
        double border;
        pf::Color borderColour;
        double radius;
    };
    const pf::Color white = pf::Color::whiteColor();
    const Case cases[] = {{0, 8, true, 1, white, 0},  {1, 8, true, 1, white, 0},
                          {2, 7, true, 1, white, 3.5}, {3, 6, true, 0, white, 3},
                          {4, 6, false, 1, pf::Color::blackColor(), 3}};
    for (const Case& c : cases) {
        map->addLocations(Cities{MapsWorld::city(7, "Berlin", 52.52, 13.405, c.level)}, std::nullopt);
        ASSERT_EQ(map->locations().size(), 1u) << c.level;
        pf::ui::View& view = marker(0);
        EXPECT_EQ(view.bounds().size(), (pf::Size{c.side, c.side})) << c.level;
        ASSERT_FALSE(view.subviews().empty());
        // The dot is the marker's first subview and fills it; a label or badge comes as a further
        // subview.
        const pf::ui::View& dot = *view.subviews().front();
        EXPECT_EQ(dot.frame(), (pf::Rect{0, 0, c.side, c.side}));
        EXPECT_EQ(*dot.backgroundColor(), c.yellow ? app::Colors::ovYellow() : white) << c.level;
        EXPECT_EQ(dot.layer().borderWidth(), c.border) << c.level;
        // Rank 3 has no border, so its border colour says nothing and is not compared.
        if (c.border > 0) {
            EXPECT_EQ(dot.layer().borderColor(), c.borderColour) << c.level;
        }
        EXPECT_EQ(dot.layer().cornerRadius(), c.radius) << c.level;
        // Centred on the place, each side taken to the nearest whole point.
        const pf::Point centre = map->pointForCoordinate({13.405f, 52.52f});
        // The corner is rounded, not the centre: a centre at 100.3 with a side of 7 gives 96.8, so
        // the frame starts at 97.
        EXPECT_EQ(view.frame().x, std::round(static_cast<float>(centre.x - c.side / 2)));
        EXPECT_EQ(view.frame().y, std::round(static_cast<float>(centre.y - c.side / 2)));
        EXPECT_EQ(view.superview(), map.get());
        // The next rank uses the same uid and place, so this marker has to leave first.
        map->addLocations(Cities{}, std::nullopt);
    }
    map->addLocations(Cities{MapsWorld::city(7, "Berlin", 52.52, 13.405, 5)}, std::nullopt);
    EXPECT_TRUE(map->locations().empty()) << "rank 5 has no marker";
}

TEST_F(MapCityMarkersTest, TheEarlierOrAlreadyShownCityWinsAPlace) {
    atBerlin();
    const auto berlin = MapsWorld::city(1, "Berlin", 52.52, 13.405, 1);
    const auto twin = MapsWorld::city(2, "Twin", 52.52, 13.405, 1);
    map->addLocations(Cities{berlin, twin}, std::nullopt);
    ASSERT_EQ(map->locations().size(), 1u);
    EXPECT_EQ(map->locations()[0], berlin);
    // The twin is listed first, yet the city already on the map holds the place. The entry with
    // uid 1 is a new record, and the map still keeps the old one.
    map->addLocations(Cities{twin, MapsWorld::city(1, "Berlin again", 52.52, 13.405, 1)}, std::nullopt);
    ASSERT_EQ(map->locations().size(), 1u) << "the shown city is kept by its identifier, the new one finds no room";
    EXPECT_EQ(map->locations()[0], berlin);
    // The lookup by uid follows the shown cities, so the twin that found no room has no entry.
    EXPECT_EQ(map->cities().locationViewsForLocation().size(), 1u);
    // A skipped city is tried again by a later call.
    map->addLocations(Cities{twin}, std::nullopt);
    ASSERT_EQ(map->locations().size(), 1u);
    EXPECT_EQ(map->locations()[0], twin);
}

TEST_F(MapCityMarkersTest, LabelsGoWhereTheyMeetNoOtherMarker) {
    atBerlin();
    const auto berlin = near(1, "Berlin", 0, 0, 1);
    // Berlin's dot ends about 4 points right of the place, and its label would start one point
    // further on. The blocker's dot covers about 27 to 33 on the same line, so the two would meet.
    const auto blocker = near(2, "Blocker", 30, 2, 3);
    map->addLocations(Cities{berlin, blocker}, std::nullopt);
    ASSERT_EQ(map->locations().size(), 2u);
    EXPECT_EQ(MapCityMarkers::labelOf(marker(0)), nullptr) << "its label would cover the other marker";
    auto* label = dynamic_cast<pf::ui::Label*>(MapCityMarkers::labelOf(marker(1)));
    ASSERT_NE(label, nullptr);
    // Rank 3: a heavy 12-point font; the label beside the marker, centred on it.
    pf::TextAttributes font;
    font.font = pf::Font::systemFontOfSize(12, pf::Font::Weight::Heavy);
    const pf::Size size = pf::TextLayout::boundingRect(pf::AttributedString("Blocker", font), {}).size();
    // The label starts one point beyond the marker's right edge, in the marker's own coordinates.
    EXPECT_EQ(label->frame().x, marker(1).bounds().width + 1);
    EXPECT_DOUBLE_EQ(label->frame().width, size.width);
    EXPECT_EQ(label->frame().height, std::round(static_cast<float>(size.height)));
    // A text taller than the 6-point dot gets a negative y, so it sticks out equally above and
    // below: a height of 14 gives (6 - 14) / 2 = -4.
    EXPECT_EQ(label->frame().y, std::round(static_cast<float>((6 - size.height) / 2)));
    const auto& run = label->attributedText().runs().front().attributes;
    EXPECT_EQ(run.foregroundColor, pf::Color::whiteColor());
    EXPECT_EQ(run.strokeColor, pf::Color::blackColor());
    EXPECT_EQ(run.strokeWidth, -5);
    EXPECT_EQ(run.font->weight(), pf::Font::Weight::Heavy);
    // The label lies wholly outside the marker's bounds, so a clipping marker would hide it.
    EXPECT_FALSE(marker(1).clipsToBounds());

    // Once the other city has gone, a later call finds room.
    map->addLocations(Cities{berlin}, std::nullopt);
    EXPECT_NE(MapCityMarkers::labelOf(marker(0)), nullptr);
    // Taking the labels off leaves the markers in place, which is why marker(0) can still be
    // asked.
    map->removeLabels();
    EXPECT_EQ(MapCityMarkers::labelOf(marker(0)), nullptr);
    map->addLocations(Cities{MapsWorld::city(3, "", 50, 10, 1)}, std::nullopt);
    EXPECT_EQ(MapCityMarkers::labelOf(marker(0)), nullptr) << "no name, no label";
}

// Sizes are kept by name and rank: one name at two ranks is measured in each rank's font, and a
// second showing gets the same frames as the first.
TEST_F(MapCityMarkersTest, OneNameAtTwoRanksTakesEachRanksFont) {
    atBerlin();
    // The two stand 100 points apart, so neither marker nor label gets in the other's way.
    const Cities twins{near(1, "Twin", 0, 0, 1), near(2, "Twin", 0, 100, 3)};
    // The list is emptied after each round, so the second round builds the labels afresh with
    // sizes measured in the first.
    for (int showing = 0; showing < 2; ++showing) {
        map->addLocations(twins, std::nullopt);
        ASSERT_EQ(map->locations().size(), 2u) << showing;
        for (std::size_t i = 0; i < 2; ++i) {
            const int level = map->locations()[i]->level();
            pf::TextAttributes font;
            // The font shrinks by a point with each rank, so one name has a different width at
            // ranks 1 and 3. A size kept by name alone would fail here.
            font.font = pf::Font::systemFontOfSize(MapCityMarkers::kLabelFontSize - level, pf::Font::Weight::Heavy);
            const pf::Size size = pf::TextLayout::boundingRect(pf::AttributedString("Twin", font), {}).size();
            const pf::ui::View* label = MapCityMarkers::labelOf(marker(i));
            ASSERT_NE(label, nullptr) << level;
            EXPECT_DOUBLE_EQ(label->frame().width, size.width) << "rank " << level << ", showing " << showing;
            EXPECT_EQ(label->frame().height, std::round(static_cast<float>(size.height))) << level;
        }
        map->addLocations(Cities{}, std::nullopt);
    }
}

TEST_F(MapCityMarkersTest, BadgesNeedRoomAboveLeftOfTheMarkerAndComeOnce) {
    atBerlin();
    const auto berlin = near(18228265, "Berlin", 0, 0, 1);
    const auto free = near(4711, "Free", 0, 120, 1);
    // The second list names the cities that get weather. The cities lie 120 points apart, which
    // leaves room for both badges and labels.
    map->addLocations(Cities{berlin, free}, Cities{berlin, free});
    ASSERT_EQ(map->locations().size(), 2u);
    EXPECT_TRUE(map->displaysWeather());
    for (std::size_t i = 0; i < 2; ++i) {
        auto* badge = dynamic_cast<app::OVMapWeatherDetailView*>(MapCityMarkers::badgeOf(marker(i)));
        ASSERT_NE(badge, nullptr) << i;
        EXPECT_EQ(badge->frame(), MapCityMarkers::kBadgeFrame);
        EXPECT_FALSE(badge->symbol().isHidden());
        EXPECT_FALSE(badge->tt().isHidden());
        // The badge holds the very record that the map shows at this index.
        EXPECT_EQ(badge->location(), map->locations()[i]);
    }
    map->displayWeatherLocations(Cities{berlin, free}, 0);
    std::size_t badges = 0;
    // badgeOf() returns a single view, so the subviews are counted to find a second badge.
    for (const auto& subview : marker(0).subviews()) badges += dynamic_cast<app::OVMapWeatherDetailView*>(subview.get()) ? 1 : 0;
    EXPECT_EQ(badges, 1u) << "a second call adds no second badge";

    // A city whose badge rectangle (24 left, 16 up of the marker, 16 larger) meets what another
    // marker holds gets none.
    map->addLocations(Cities{}, std::nullopt);
    const auto left = near(1, "Left", 0, 0, 1);
    // Crowded's marker has its corner near (56, 16) from Left's place, so its badge rectangle
    // starts near (32, 0). Left's label runs to the right from about x 5 at the same height.
    const auto crowded = near(2, "Crowded", 60, 20, 1);
    // No weather list yet, so the labels are placed first and the later badge has to find room
    // among them.
    map->addLocations(Cities{left, crowded}, std::nullopt);
    ASSERT_EQ(map->locations().size(), 2u);
    EXPECT_NE(MapCityMarkers::labelOf(marker(0)), nullptr);
    map->displayWeatherLocations(Cities{crowded}, 0);
    EXPECT_EQ(MapCityMarkers::badgeOf(marker(1)), nullptr) << "Left's label lies in the badge's way";

    // Without a weather list every badge goes; uid 0 never gets one.
    map->addLocations(Cities{MapsWorld::city(0, "Zero", 52.52, 13.405, 1)}, Cities{MapsWorld::city(0, "Zero", 1, 1, 1)});
    EXPECT_EQ(MapCityMarkers::badgeOf(marker(0)), nullptr);
    map->removeWeatherLocations();
    EXPECT_FALSE(map->displaysWeather());
}

// A label is tested where it is drawn, centred on its marker: a marker just below a neighbour's
// badge has its top clear of the badge while its label's upper half would reach into it.
TEST_F(MapCityMarkersTest, ALabelThatWouldReachIntoABadgeIsNotAdded) {
    atBerlin();
    const auto badged = near(18228265, "Badged", 0, 0, 1);
    // The badge ends 20 points below the marker's top; this marker's top lies 2 points lower.
    const auto below = near(4711, "Below", -60, MapCityMarkers::kBadgeFrame.maxY() + 2, 1);
    // The badge starts 24 points left of Badged's marker, near x -28. Below's label starts near x
    // -55 and runs to the right underneath it, so only its height decides whether they meet.
    map->addLocations(Cities{badged, below}, Cities{badged});
    ASSERT_EQ(map->locations().size(), 2u);
    pf::ui::View* badge = MapCityMarkers::badgeOf(marker(0));
    ASSERT_NE(badge, nullptr);
    // This makes sure the marker itself is clear of the badge, so that the label's absence can
    // only come from the label's own frame.
    ASSERT_GT(marker(1).frame().minY(), marker(0).frame().minY() + MapCityMarkers::kBadgeFrame.maxY());
    EXPECT_EQ(MapCityMarkers::labelOf(marker(1)), nullptr) << "its label would be drawn into the badge";
    // Without the badge the label has room.
    map->removeWeatherLocations();
    // The freed room is used when labels are asked for again, here without a fade.
    map->displayLabelsAnimateDuration(0);
    EXPECT_NE(MapCityMarkers::labelOf(marker(1)), nullptr);
}

TEST_F(MapCityMarkersTest, EmptyListsTakeEverythingOff) {
    atBerlin();
    const auto berlin = near(18228265, "Berlin", 0, 0, 1);
    map->addLocations(Cities{berlin}, Cities{berlin});
    ASSERT_EQ(map->locations().size(), 1u);
    // A weak pointer, so that the test does not itself keep the marker alive.
    std::weak_ptr<pf::ui::View> gone = map->cities().locationViews().front();
    map->addLocations(Cities{}, Cities{});
    EXPECT_TRUE(map->locations().empty());
    EXPECT_TRUE(map->cities().locationViews().empty());
    EXPECT_TRUE(map->cities().locationViewsForLocation().empty());
    // After two empty lists nothing holds the view any longer. That differs from a zoom or a pass
    // with other cities, which keep the markers they take off.
    EXPECT_TRUE(gone.expired()) << "the marker left the map with its label and badge";
    map->addLocations(std::nullopt, std::nullopt);
    EXPECT_FALSE(map->displaysWeather());
}

TEST_F(MapCityMarkersTest, CitiesWithoutIdentifierGoByTheRecordItself) {
    atBerlin();
    const Cities unnamed{near(std::nullopt, "East", 100, 0, 2), near(std::nullopt, "South", 0, 100, 3),
                         near(std::nullopt, "West", -100, 0, 4)};
    map->addLocations(unnamed, std::nullopt);
    EXPECT_EQ(map->locations().size(), 3u) << "they are not one city";
    // The lookup is keyed by uid, so cities without one are shown but do not appear in it.
    EXPECT_TRUE(map->cities().locationViewsForLocation().empty());
    const auto* first = &marker(0);
    map->addLocations(unnamed, std::nullopt);
    EXPECT_EQ(map->locations().size(), 3u);
    EXPECT_EQ(&marker(0), first) << "the same records keep their markers";
    // Name, place and rank equal those of the first city, but the record is a new object. Without
    // a uid the object itself is the identity.
    map->addLocations(Cities{near(std::nullopt, "East", 100, 0, 2)}, std::nullopt);
    ASSERT_EQ(map->locations().size(), 1u) << "another record without identifier is another city";
    EXPECT_NE(&marker(0), first);
}

TEST_F(MapCityMarkersTest, CitiesWithoutCoordinatesGetNoMarkerAndAZoomTakesAllOff) {
    atBerlin();
    auto nowhere = std::make_shared<vbase::OVMapCityAnnotation>();
    nowhere->setUid(vbase::Number(5));
    nowhere->setName(std::string("Nowhere"));
    nowhere->setLevel(1);
    // A latitude that is not a number has no place on the map, and it must not disturb the valid
    // city that follows in the list.
    auto broken = MapsWorld::city(6, "Broken", NAN, 13, 1);
    map->addLocations(Cities{nowhere, broken, near(7, "Here", 0, 0, 1)}, std::nullopt);
    ASSERT_EQ(map->locations().size(), 1u);
    // The zoom callback is called directly, so the scale stays as it was and only the removal is
    // seen.
    map->scrollViewDidZoom(*map);
    EXPECT_TRUE(map->locations().empty());
    EXPECT_TRUE(map->cities().locationViews().empty());
}

TEST_F(MapCityMarkersTest, MarkersFadeIn) {
    atBerlin();
    map->addLocations(Cities{near(7, "Here", 0, 0, 1)}, std::nullopt);
    pf::ui::View& view = marker(0);
    EXPECT_EQ(view.alpha(), 1) << "the model value at once";
    ASSERT_FALSE(view.layer().animationKeys().empty()) << "shown coming over 0.2 s";
    // 0.25 seconds are just past the fade of 0.2, so the animation has ended and removed itself.
    pf::RunLoop::main().advance(0.25);
    EXPECT_TRUE(view.layer().animationKeys().empty());
    map->displayLocations(Cities{near(8, "Dot", 0, 100, 2)}, 0.5);
    ASSERT_EQ(map->locations().size(), 1u);
    // Unlike the marker from addLocations(), which holds the dot as a subview, this one has the
    // dot's colour itself.
    EXPECT_TRUE(marker(0).subviews().empty()) << "the simple form: the dot is the marker";
    EXPECT_EQ(*marker(0).backgroundColor(), app::Colors::ovYellow());
}

// ---- Markers kept from pass to pass ------------------------------------------------------------

// Everything a marker shows, its subviews included, in one text: a kept marker must show its new
// city exactly as a marker made for it would.
std::string shown(const pf::ui::View& view, const std::string& indent = "") {
    // Works down the view tree and gives one line to each view, indented by depth, so two markers
    // are equal when their texts are. Addresses are left out, which lets two separate views match;
    // order and class of the subviews do count.
    std::ostringstream out;
    const auto colour = [](const std::optional<pf::Color>& c) {
        if (!c) return std::string("none");
        return std::to_string(c->red()) + "," + std::to_string(c->green()) + "," + std::to_string(c->blue()) + "," +
               std::to_string(c->alpha());
    };
    const pf::Rect f = view.frame();
    out << indent << typeid(view).name() << " frame " << f.x << "," << f.y << "," << f.width << "," << f.height
        << " alpha " << view.alpha() << " hidden " << view.isHidden() << " clips " << view.clipsToBounds() << " fill "
        << colour(view.backgroundColor()) << " border " << view.layer().borderWidth() << " "
        << colour(view.layer().borderColor()) << " radius " << view.layer().cornerRadius() << " animations "
        << view.layer().animationKeys().size();
    // Text, fonts and colours belong to the label alone, so a label left over from another city
    // shows up here even if its frame happens to fit.
    if (const auto* label = dynamic_cast<const pf::ui::Label*>(&view)) {
        out << " text \"" << label->attributedText().string() << "\"";
        for (const auto& run : label->attributedText().runs()) {
            out << " run " << run.start << "+" << run.length << " "
                << (run.attributes.font ? run.attributes.font->pointSize() : 0) << " "
                << colour(run.attributes.foregroundColor) << " " << colour(run.attributes.strokeColor) << " "
                << run.attributes.strokeWidth;
        }
    }
    out << "\n";
    for (const auto& subview : view.subviews()) out << shown(*subview, indent + "  ");
    return out.str();
}

TEST_F(MapCityMarkersTest, AMarkerKeptFromAnEarlierPassShowsItsNewCityAsANewMarkerWould) {
    atBerlin();
    const auto alpha = near(18228265, "Alpha", 0, 0, 1);
    map->addLocations(Cities{alpha}, Cities{alpha});
    ASSERT_EQ(map->locations().size(), 1u);
    ASSERT_NE(MapCityMarkers::badgeOf(marker(0)), nullptr);
    ASSERT_NE(MapCityMarkers::labelOf(marker(0)), nullptr);
    const std::weak_ptr<pf::ui::View> alphas = map->cities().locationViews().front();
    // The next pass shows a city of another rank elsewhere: Alpha's marker leaves the map.
    map->addLocations(Cities{near(2, "Bravo", 0, 150, 2)}, std::nullopt);
    ASSERT_EQ(map->locations().size(), 1u);
    EXPECT_NE(map->cities().locationViews().front(), alphas.lock()) << "another rank's dot is another marker";
    // The pass after takes it up for a city of Alpha's rank, a longer name in another place.
    const auto charlie = near(3, "Charlie Longname", 40, 60, 1);
    map->addLocations(Cities{charlie}, std::nullopt);
    ASSERT_EQ(map->locations().size(), 1u);
    ASSERT_EQ(map->cities().locationViews().front(), alphas.lock()) << "the marker was taken up again";
    EXPECT_EQ(map->locations().front(), charlie);
    // The lookup must name the new city's uid, not that of the marker's last city.
    EXPECT_EQ(map->cities().locationViewsForLocation().at(3).get(), &marker(0));
    EXPECT_EQ(marker(0).superview(), map.get());

    // The same pass on a map that never showed anything.
    auto fresh = MapsWorld::mapView();
    // atBerlin() works on the fixture's map, so the fresh map stands in for it during one call.
    // Both then have the same zoom and centre, without which the frames could not be equal.
    std::swap(map, fresh);
    atBerlin();
    std::swap(map, fresh);
    fresh->addLocations(Cities{charlie}, std::nullopt);
    ASSERT_EQ(fresh->locations().size(), 1u);
    // Both markers are compared while still fading in, so a taken-up marker must also start its
    // fade anew; after the wait they are compared at rest.
    EXPECT_EQ(shown(marker(0)), shown(*fresh->cities().locationViews().front()));
    pf::RunLoop::main().advance(0.25);
    EXPECT_EQ(shown(marker(0)), shown(*fresh->cities().locationViews().front())) << "faded in alike";
    EXPECT_EQ(MapCityMarkers::badgeOf(marker(0)), nullptr) << "Alpha's badge went with Alpha";
}

// A kept marker whose new name meets another marker shows no label at all, not its last city's.
TEST_F(MapCityMarkersTest, AKeptMarkerWhoseNewNameFindsNoRoomShowsNoLabel) {
    atBerlin();
    map->addLocations(Cities{near(1, "Alpha", 0, 0, 1)}, std::nullopt);
    const std::weak_ptr<pf::ui::View> alphas = map->cities().locationViews().front();
    ASSERT_NE(MapCityMarkers::labelOf(marker(0)), nullptr);
    // A city of rank 3 sends Alpha's marker off the map without taking it up, which leaves it for
    // the next city of rank 1.
    map->addLocations(Cities{near(2, "Elsewhere", 0, 200, 3)}, std::nullopt);
    // Blocker lies 30 points right of Blocked and 2 below, where Blocked's label would go. The
    // marker still had Alpha's label when it was set aside, and that must not come back.
    map->addLocations(Cities{near(3, "Blocked", 0, 100, 1), near(4, "Blocker", 30, 102, 3)}, std::nullopt);
    ASSERT_EQ(map->locations().size(), 2u);
    ASSERT_EQ(map->cities().locationViews().front(), alphas.lock());
    EXPECT_EQ(MapCityMarkers::labelOf(marker(0)), nullptr);
    // Once the other city has gone, its own name comes.
    map->addLocations(Cities{map->locations().front()}, std::nullopt);
    auto* label = dynamic_cast<pf::ui::Label*>(MapCityMarkers::labelOf(marker(0)));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->attributedText().string(), "Blocked");
}

// A zoom takes every marker off; the cities put back after it find their markers again, with
// their names.
TEST_F(MapCityMarkersTest, TheCitiesPutBackAfterAZoomTakeUpTheMarkersItTookOff) {
    atBerlin();
    const Cities cities{near(1, "Alpha", 0, 0, 1), near(2, "Bravo", 0, 100, 2), near(3, "Delta", 0, 200, 3)};
    map->addLocations(cities, std::nullopt);
    ASSERT_EQ(map->locations().size(), 3u);
    // Plain pointers serve for comparison only and do not keep the markers alive; the map has to
    // do that across the zoom.
    std::vector<const pf::ui::View*> before;
    for (const auto& view : map->cities().locationViews()) before.push_back(view.get());
    map->scrollViewDidZoom(*map);
    ASSERT_TRUE(map->locations().empty());
    map->addLocations(cities, std::nullopt);
    ASSERT_EQ(map->locations().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(marker(i).superview(), map.get());
        // A city needs one of the earlier markers, not necessarily the one it had before, so the
        // search covers the whole list.
        EXPECT_NE(std::find(before.begin(), before.end(), &marker(i)), before.end()) << i;
        auto* label = dynamic_cast<pf::ui::Label*>(MapCityMarkers::labelOf(marker(i)));
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->attributedText().string(), *map->locations()[i]->name());
        // Dot sides of 8, 7 and 6 for ranks 1, 2 and 3 show that each marker went to a city of its
        // own rank.
        EXPECT_EQ(marker(i).bounds().width, map->locations()[i]->level() == 1 ? 8 : map->locations()[i]->level() == 2 ? 7 : 6);
    }
}

TEST_F(MapCityMarkersTest, TheKeptMarkersGoOnAMemoryWarning) {
    atBerlin();
    map->addLocations(Cities{near(1, "Alpha", 0, 0, 1)}, std::nullopt);
    const std::weak_ptr<pf::ui::View> alphas = map->cities().locationViews().front();
    // Bravo has Alpha's rank but does not get its marker, because a marker taken off in a pass is
    // offered from the next pass on. Otherwise it would be on the map and would survive the
    // warning.
    map->addLocations(Cities{near(2, "Bravo", 0, 100, 1)}, std::nullopt);
    ASSERT_FALSE(alphas.expired());
    map->didReceiveMemoryWarning();
    EXPECT_TRUE(alphas.expired());
    // With the held markers gone, a new city must simply get a marker made for it.
    map->addLocations(Cities{near(3, "Charlie", 0, 200, 1)}, std::nullopt);
    EXPECT_EQ(map->locations().size(), 1u);
}

TEST(MapCityTapTest, ATapInsideTwoReachesSelectsTheCityListedFirst) {
    testsupport::TestEnvironment env;
    auto map = MapsWorld::mapView();
    mapstest::MapListener listener;
    map->setTiledScrollViewDelegate(&listener);
    auto window = std::make_shared<pf::ui::Window>(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 600}, 2));
    window->addSubview(map);
    window->makeKeyAndVisible();
    map->setZoomScale(32);
    map->setVisibleArea(MapsWorld::area({MapsWorld::rect(13.405, 52.52, 13.405, 52.52)}, 0, 5), false, true);
    pf::RunLoop::main().runUntilIdle();
    const pf::Point plane = MapScrollView::calculateScaledPosition({13.405, 52.52});
    // 20 points at zoom 32 are 0.625 of a plane point, so the two dots of 8 points stand 12 points
    // apart.
    const pf::Point east = MapScrollView::invCalculateScaledPosition({plane.x + 20.0 / 32, plane.y});
    const auto first = MapsWorld::city(1, "First", 52.52, 13.405, 1);
    const auto second = MapsWorld::city(2, "Second", east.y, east.x, 1);
    map->addLocations(Cities{first, second}, std::nullopt);
    ASSERT_EQ(map->locations().size(), 2u);
    const pf::Rect a = map->cities().locationViews()[0]->frame();
    pf::ui::testing::TouchDriver fingers(*window);
    // The tap falls 2 points inside Second's dot and 14 points past First's right edge, yet within
    // reach of both. The order of the list decides, not the distance. The point is converted to
    // window coordinates, which the touch driver uses.
    fingers.tap(map->convertPointToView({a.x + 22, a.y + 2}, nullptr));
    // The wait gives the map time to settle on a tap before the listener is read.
    fingers.wait(1);
    ASSERT_EQ(listener.presented.size(), 1u);
    EXPECT_EQ(listener.presented[0].first, first);
}

}  // namespace
