/*
 * Runs the favourites map screen on a simulated phone and checks what ends up on its map. The
 * fixture presents the screen inside a navigation controller; a test then calls the controller or
 * fires its buttons, lets the phone settle, and reads back annotations, views and region. Searches
 * go to a scripted world, where an answer has to be registered under the exact query text before
 * the search starts. Favourites stored beforehand appear as circles, while a dropped pin is the
 * starting point of a search whose places replace it.
 */
#include "Veltrano/favourites/map/MapViewController.h"

#include <gtest/gtest.h>

#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "Veltrano/favourites/map/AddFavoriteButton.h"
#include "Veltrano/favourites/map/LocationAnnotation.h"
#include "Veltrano/favourites/map/OVAnnotationButton.h"
#include "Veltrano/favourites/map/OVFavDetailButton.h"
#include "Veltrano/favourites/map/OVFavSelectButton.h"
#include "Veltrano/favourites/map/OVPinAnnotationView.h"
#include "Veltrano/favourites/map/NewLocation.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/location/LocationSimulator.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/map/CalloutView.h"
#include "platform/ui/map/MapView.h"
#include "platform/ui/map/UserLocation.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/favourites/FavouritesScreensWorld.h"

namespace {

using app::LocationAnnotation;
using app::MapViewController;
using app::NewLocation;
using favtest::Listed;
using favtest::searchAnswer;

class PinMapTest : public ::testing::Test {
protected:
    // The simulator is reached through a shared current(), so an authorization granted in one test
    // would otherwise carry over into the next.
    void TearDown() override {
        pf::LocationSimulator::current()->setAuthorizationStatus(pf::LocationAuthorizationStatus::NotDetermined);
    }
    // The returned reference stays valid because the navigation member keeps the controller, and
    // with it the screen, alive. A second call replaces that member, so references from the first
    // must not be used afterwards.
    MapViewController& open() {
        auto screen = pf::ui::Storyboard::named("favorites")->instantiate<MapViewController>("mapViewController");
        navigation = std::make_shared<pf::ui::NavigationController>(screen);
        root->presentViewController(navigation, false);
        phone.settle();
        return *screen;
    }
    // Picks annotations by dynamic type, in the order the map lists them. The result is a
    // snapshot: its shared pointers stay usable after the map drops the annotations, but later
    // changes need a new call.
    template <class T>
    static std::vector<std::shared_ptr<T>> shown(MapViewController& map) {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& a : map.mapview()->annotations())
            if (auto t = std::dynamic_pointer_cast<T>(a)) found.push_back(t);
        return found;
    }
    // Longitude comes first, then latitude. By printf rules "%2f" sets a minimum width of 2 and
    // keeps six decimals, so the float rounding shows: 13.06f and 52.39f give
    // "next=13.060000,52.389999", whereas a double 52.39 would give 52.390000. The parameters must
    // therefore stay float for the text to match the query sent.
    std::string nearQuery(float lon, float lat) const {
        return "next=" + pf::format("%2f", static_cast<double>(lon)) + "," + pf::format("%2f", static_cast<double>(lat)) +
               "&lang=" + pf::Locale::current().identifier();
    }
    // Null when nothing is presented or when the presented controller is not an alert, which lets
    // it serve as a wait condition. It needs open() first, since navigation is empty until then.
    pf::ui::AlertController* alert() const {
        return dynamic_cast<pf::ui::AlertController*>(navigation->topViewController()->presentedViewController());
    }
    // Place i gets id 100 + i and lies one degree further north and east than the last: a count of
    // 3 gives (52, 13), (53, 14) and (54, 15). Ids restart at 100 on each call, so a second call
    // would repeat them.
    void addFavourites(int count) {
        for (int i = 0; i < count; ++i)
            world.store->addFavorite(shelltest::place(100 + i, "Fav " + std::to_string(i), 52.0 + i, 13.0 + i)->asDict());
        phone.settle();
    }

    // Declaration order matters from here on: phone is constructed from root, so root has to be
    // declared before it.
    favtest::ScreensWorld world;
    std::shared_ptr<pf::ui::ViewController> root = std::make_shared<pf::ui::ViewController>();
    forecasttest::Phone phone{root};
    std::shared_ptr<pf::ui::NavigationController> navigation;
};

TEST_F(PinMapTest, ShowsTheFavouritesAsCirclesFittedToThem) {
    // Counted first so that the check below holds whatever number of favourites the store starts
    // with.
    const std::size_t before = world.store->favoritesManager().favorites().size();
    addFavourites(2);
    auto& map = open();
    EXPECT_EQ(map.mapSwitcher()->titleForSegment(1), "Satellite");
    EXPECT_TRUE(map.mapview()->showsUserLocation());
    const auto circles = shown<LocationAnnotation>(map);
    ASSERT_EQ(circles.size(), before + 2);
    for (const auto& c : circles) EXPECT_TRUE(c->record()->isFavorite());
    // With just the two added places, at latitudes 52 and 53, a fitted map centres near 52.5, half
    // a degree from either, so a tolerance of 1.0 leaves room.
    EXPECT_NEAR(map.mapview()->centerCoordinate().latitude, circles.front()->coordinate().latitude, 1.0);

    // The controller is asked directly, as the map's delegate would be. The answer has two levels,
    // whether it offers a view and the view itself, hence the double test and double dereference.
    auto view = map.viewForAnnotation(*map.mapview(), circles.back());
    ASSERT_TRUE(view && *view);
    auto& circle = **view;
    EXPECT_EQ(circle.reuseIdentifier(), "favorite");
    EXPECT_EQ(circle.bounds().width, 16);
    EXPECT_EQ(circle.layer().borderWidth(), 2.5);
    // Half the width of 16, which is what turns the square view into a circle.
    EXPECT_EQ(circle.layer().cornerRadius(), 8);
    EXPECT_EQ(circle.layer().shadowRadius(), 3);
    EXPECT_TRUE(circle.canShowCallout());
    auto* select = dynamic_cast<app::OVFavSelectButton*>(circle.rightCalloutAccessoryView().get());
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->searchResult, circles.back()->record());
    EXPECT_EQ(select->buttonType(), pf::ui::Button::Type::InfoDark);

    // Its detail button opens the place's detail as a form sheet.
    select->sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
    phone.settle();
    auto* sheet = dynamic_cast<pf::ui::NavigationController*>(map.presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->modalPresentationStyle(), pf::ui::ViewController::ModalPresentationStyle::FormSheet);
    auto* detail = dynamic_cast<app::FavoriteDetailViewController*>(sheet->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isModal());
    EXPECT_FALSE(detail->isCurrentLocation());
    map.dismissViewController(false);
    phone.settle();

    map.hideFavorites();
    EXPECT_TRUE(shown<LocationAnnotation>(map).empty());
}

// navItem() falls back to the inherited navigationItem() until an own item is set and the view is
// loaded. Addresses are compared, because the question is which object is returned. The screen is
// instantiated without open(), which would present it before the unloaded state could be checked.
TEST_F(PinMapTest, AnOwnNavigationItemStandsInOnceTheViewIsLoaded) {
    auto map = pf::ui::Storyboard::named("favorites")->instantiate<MapViewController>("mapViewController");
    EXPECT_EQ(&map->navItem(), &map->navigationItem()) << "none set";
    auto own = std::make_shared<pf::ui::NavigationItem>();
    map->setNavItem(own);
    EXPECT_EQ(&map->navItem(), &map->navigationItem()) << "the view not loaded yet";
    EXPECT_FALSE(map->isViewLoaded());
    map->loadViewIfNeeded();
    EXPECT_EQ(&map->navItem(), own.get());
    EXPECT_EQ(map->navigationItem().rightBarButtonItem().get(), map->findStationButton()) << "the inherited one keeps its button";
}

// Follows one pin from drop through drag and search to a stored favourite. The stages build on
// each other: the search uses the moved pin, and the add button belongs to the place that search
// found.
TEST_F(PinMapTest, DropDragAndSearch) {
    auto& map = open();
    // With no pin, find sends nothing.
    map.findClosestLocation();
    phone.settle();
    EXPECT_TRUE(world.searches().empty());
    ASSERT_FALSE(map.findStationButton()->isEnabled());

    // Taken before the drop, since the pin is expected where the centre was at that moment.
    const pf::LocationCoordinate2D centre = map.mapview()->centerCoordinate();
    map.dropPin();
    phone.settle();
    const auto pins = shown<NewLocation>(map);
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_TRUE(shown<LocationAnnotation>(map).empty());
    EXPECT_EQ(pins[0]->coordinate().latitude, centre.latitude);
    EXPECT_EQ(pins[0]->title(), "Drag Pin");
    EXPECT_EQ(pins[0]->subtitle(), "");
    EXPECT_TRUE(map.findStationButton()->isEnabled());
    // Looks at the last event only, so the drop must not be followed by another logged event.
    EXPECT_EQ(pf::AnalyticsSink::shared().events().back().parameters.at("item_name").description(), "Search on map");
    // Asked of the map view this time, not the controller, because isSelected() below is about the
    // view actually on display.
    auto view = map.mapview()->viewForAnnotation(*pins[0]);
    auto* pin = dynamic_cast<app::OVPinAnnotationView*>(view.get());
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->pinTintColor(), pf::ui::PinAnnotationView::purplePinColor());
    EXPECT_TRUE(pin->isDraggable());
    EXPECT_FALSE(pin->isMultipleTouchEnabled());
    EXPECT_TRUE(pin->isSelected());
    auto* find = dynamic_cast<app::OVAnnotationButton*>(pin->rightCalloutAccessoryView().get());
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->annotation, pins[0]);

    // Dragged near Potsdam, then asked: one place, centred with spans of 0.1.
    pins[0]->setCoordinate({52.39, 13.06});
    // The find button was fetched before the pin moved, yet the query expected here carries the
    // new coordinates: the position is read at the tap, not when the button is made.
    world.answer(nearQuery(13.06f, 52.39f), searchAnswer({{7, "Potsdam", "Brandenburg", 52.39, 13.06}}));
    find->sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
    ASSERT_TRUE(world.runUntil([&] { return !shown<LocationAnnotation>(map).empty(); }));
    phone.driver().advance(1);
    // Exactly one entry also confirms that the early call without a pin sent nothing.
    EXPECT_EQ(world.searches(), (std::vector<std::string>{nearQuery(13.06f, 52.39f)}));
    EXPECT_TRUE(shown<NewLocation>(map).empty());
    // The map adjusts a requested region to its own shape, so the expected spans go through the
    // same adjustment instead of being compared with 0.1 directly.
    const auto one = map.mapview()->regionThatFits({{52.39, 13.06}, {0.1, 0.1}});
    EXPECT_NEAR(map.mapview()->region().span.latitudeDelta, one.span.latitudeDelta, 1e-6);
    EXPECT_NEAR(map.mapview()->region().span.longitudeDelta, one.span.longitudeDelta, 1e-6);
    auto found = shown<LocationAnnotation>(map).front();
    auto green = map.viewForAnnotation(*map.mapview(), found);
    // A found place carries a different accessory button and reuse identifier from a stored
    // favourite, whose callout has an OVFavSelectButton.
    auto* add = dynamic_cast<app::OVFavDetailButton*>((*green)->rightCalloutAccessoryView().get());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ((*green)->reuseIdentifier(), "searchResult");
    EXPECT_TRUE(map.findStationButton()->isEnabled());

    // Adding it, twice: one more favourite, and the place shows as a circle both times.
    const std::size_t before = world.store->favoritesManager().favorites().size();
    // The second pass taps the same button again when its place is already stored, so the count
    // has to stay at before + 1 and not reach before + 2.
    for (int pass = 0; pass < 2; ++pass) {
        add->sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
        phone.settle();
        EXPECT_EQ(world.store->favoritesManager().favorites().size(), before + 1);
        const auto now = shown<LocationAnnotation>(map);
        ASSERT_EQ(now.size(), 1u);
        EXPECT_TRUE(now[0]->record()->isFavorite());
    }
}

// The pin is never moved, so all three searches send the same query and each newly registered
// answer has to take over from the one before.
TEST_F(PinMapTest, AnswersWithoutPlacesAndFailuresShowAlerts) {
    auto& map = open();
    map.dropPin();
    phone.settle();
    const auto pin = shown<NewLocation>(map).front();
    struct Case {
        testsupport::FixtureServer::Answer answer;
        const char* title;
    };
    // A well-formed answer with no places counts as "Not Found", while a 500 status counts as
    // "Error".
    const Case cases[] = {{{.body = searchAnswer({}), .contentType = "text/xml"}, "Not Found"},
                          {{.status = 500, .body = "down"}, "Error"}};
    for (const Case& c : cases) {
        world.answer(nearQuery(static_cast<float>(pin->coordinate().longitude), static_cast<float>(pin->coordinate().latitude)),
                     c.answer);
        map.findClosestLocation();
        ASSERT_TRUE(world.runUntil([&] { return alert() != nullptr; })) << c.title;
        EXPECT_EQ(alert()->alertTitle(), c.title);
        EXPECT_EQ(alert()->actions().front()->title(), "OK");
        EXPECT_EQ(shown<NewLocation>(map).size(), 1u);  // the pin stays
        // Without this the old alert would satisfy the next round's wait at once, before the new
        // answer had arrived.
        map.dismissViewController(false);
        phone.settle();
    }
    // Many places: all shown, the map fitted around the first.
    std::vector<Listed> many;
    // Latitudes run from 50 to 54 and longitudes from 10 to 18. Centred on the first place, the
    // map must reach 4 and 8 degrees to one side, which takes spans of 8 and 16.
    for (int i = 0; i < 5; ++i) many.push_back({200 + i, "P" + std::to_string(i), "", 50.0 + i, 10.0 + 2 * i});
    world.answer(nearQuery(static_cast<float>(pin->coordinate().longitude), static_cast<float>(pin->coordinate().latitude)),
                 searchAnswer(many));
    map.findClosestLocation();
    ASSERT_TRUE(world.runUntil([&] { return shown<LocationAnnotation>(map).size() == 5; }));
    phone.driver().advance(1);
    // Twice the spread from the first: 8 degrees of latitude, 16 of longitude, as the map fits them.
    const auto fitted = map.mapview()->regionThatFits({{50, 10}, {8, 16}});
    EXPECT_NEAR(map.mapview()->region().span.longitudeDelta, fitted.span.longitudeDelta, 1e-3);
    EXPECT_NEAR(map.mapview()->region().span.latitudeDelta, fitted.span.latitudeDelta, 1e-3);
}

TEST_F(PinMapTest, MapTypesZoomAndUnaddablePlaces) {
    auto& map = open();
    // The fourth entry goes with no selected segment, which comes right after hybrid and is
    // expected to show hybrid still.
    const pf::ui::MapType types[] = {pf::ui::MapType::Standard, pf::ui::MapType::Satellite, pf::ui::MapType::Hybrid,
                                     pf::ui::MapType::Hybrid};
    for (int i = 0; i < 4; ++i) {
        map.mapSwitcher()->setSelectedSegmentIndex(i < 3 ? i : pf::ui::SegmentedControl::kNoSegment);
        map.mapSwitched(*map.mapSwitcher());
        EXPECT_EQ(map.mapview()->mapType(), types[i]) << i;
    }
    // Without a fix the region stays; with one it goes there, 0.7 degrees wide.
    const auto before = map.mapview()->region();
    map.zoomToPosition();
    phone.driver().advance(1);
    EXPECT_EQ(map.mapview()->region(), before);
    // Authorization is granted before the fix is delivered, and a false result from
    // deliverLocations() is what lets the test go on.
    auto device = pf::LocationSimulator::current();
    device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    ASSERT_FALSE(device->deliverLocations({pf::Location({48.14, 11.58}, 20)}));
    phone.settle();
    map.zoomToPosition();
    phone.driver().advance(1);
    EXPECT_NEAR(map.mapview()->centerCoordinate().latitude, 48.14, 0.01);
    const auto zoomed = map.mapview()->regionThatFits({{48.14, 11.58}, {0.7, 0.7}});
    EXPECT_NEAR(map.mapview()->region().span.latitudeDelta, zoomed.span.latitudeDelta, 1e-3);

    // A place without dictionary form is not added.
    const std::size_t favourites = world.store->favoritesManager().favorites().size();
    auto nameless = shelltest::place(9, "", 1, 1);
    nameless->setName(std::nullopt);
    map.addFavorite(nameless);
    EXPECT_EQ(world.store->favoritesManager().favorites().size(), favourites);
    EXPECT_FALSE(nameless->isFavorite());

    // Closing clears the map's delegate.
    map.dismiss();
    phone.settle();
    EXPECT_EQ(map.mapview()->delegate(), nullptr);
}

TEST_F(PinMapTest, AMovedMapKeepsTheOpenCalloutOnItsPinAndOpensNoOther) {
    addFavourites(3);
    auto& map = open();
    auto& mapview = *map.mapview();
    const auto circles = shown<LocationAnnotation>(map);
    ASSERT_GE(circles.size(), 3u);
    // The last but one, so with three circles the middle one: a re-selection that simply ended on
    // the first or last circle would be noticed.
    const auto chosen = circles[circles.size() - 2];
    mapview.selectAnnotation(chosen, false);
    phone.settle();

    // Moved so that every circle stays in sight: the re-selection runs over all of them.
    mapview.setRegion({{53.3, 14.3}, {8, 8}}, false);
    phone.driver().advance(1);
    phone.settle();
    EXPECT_EQ(mapview.selectedAnnotations(), (std::vector<std::shared_ptr<pf::ui::MapAnnotation>>{chosen}));
    for (const auto& circle : circles) {
        auto view = mapview.viewForAnnotation(*circle);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->isSelected(), circle == chosen) << *circle->title();
    }
    const auto callout = mapview.calloutView();
    ASSERT_NE(callout, nullptr);
    const pf::Rect pin = mapview.viewForAnnotation(*chosen)->frame();
    // y grows downwards, so the callout's lower edge is compared with the pin's upper edge: it has
    // to sit directly on top.
    EXPECT_NEAR(callout->frame().maxY(), pin.minY(), 1.0);
}

// The same call, setHighlighted(true), works on a free-standing button and is ignored inside a
// selected cell. The cell is selected before the highlight is requested, so that order is the one
// covered.
TEST(AddFavoriteButtonTest, GlowsButStaysDarkInsideASelectedRow) {
    app::AddFavoriteButton button;
    EXPECT_TRUE(button.showsTouchWhenHighlighted());
    button.setHighlighted(true);
    EXPECT_TRUE(button.isHighlighted());
    button.setHighlighted(false);
    auto cell = std::make_shared<pf::ui::TableViewCell>();
    auto inside = std::make_shared<app::AddFavoriteButton>();
    cell->addSubview(inside);
    cell->setSelected(true);
    inside->setHighlighted(true);
    EXPECT_FALSE(inside->isHighlighted());
}

TEST_F(PinMapTest, WritesThePinMapForPeopleToLookAt) {
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    addFavourites(3);
    auto& map = open();
    phone.driver().advance(1);
    // write() is expected to return something false when the picture was written.
    EXPECT_FALSE(gallery.write(phone.window(), "pin-map-favourites"));
    map.dropPin();
    phone.driver().advance(1);
    EXPECT_FALSE(gallery.write(phone.window(), "pin-map-dropped-pin"));
    const auto pin = shown<NewLocation>(map).front();
    // Two places in the first list and one in the second add up to the three the wait expects, so
    // both lists have to reach the map.
    world.answer(nearQuery(static_cast<float>(pin->coordinate().longitude), static_cast<float>(pin->coordinate().latitude)),
                 searchAnswer({{7, "Potsdam", "Brandenburg", 52.39, 13.06}, {8, "Werder", "Brandenburg", 52.38, 12.93}},
                              {{9, "Sanssouci", "Brandenburg", 52.40, 13.04}}));
    map.findClosestLocation();
    ASSERT_TRUE(world.runUntil([&] { return shown<LocationAnnotation>(map).size() == 3; }));
    phone.driver().advance(1);
    EXPECT_FALSE(gallery.write(phone.window(), "pin-map-results"));
}

}  // namespace
