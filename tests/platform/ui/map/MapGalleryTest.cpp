/*
 * Draws maps into picture files and, for the Berlin map, checks the stored pixels too. A delegate
 * dresses the pins and selects the main one once its view exists, so turning the main run loop
 * after the setup leaves a map with its callout open. The gallery then writes the map at two
 * pixels per point, and the test reads the file back and compares colours at places worked out
 * from view frames and coordinates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/geo/BaseMapPainter.h"
#include "platform/graphics/Image.h"
#include "platform/location/LocationSimulator.h"
#include "platform/ui/map/CalloutView.h"
#include "platform/ui/map/MapView.h"
#include "platform/ui/map/PinAnnotationView.h"
#include "platform/ui/map/PointAnnotation.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Color;
using pf::LocationCoordinate2D;
using pf::Rect;
using pf::ui::AnnotationView;
using pf::ui::MapAnnotation;
using pf::ui::MapView;
using pf::ui::PinAnnotationView;
using pf::ui::PointAnnotation;

constexpr LocationCoordinate2D kBerlin{52.52, 13.405};

// Built on the first call and shared by both tests after that.
const pf::ui::testing::Gallery& gallery() {
    static const pf::ui::testing::Gallery shared(VELTRANO_GALLERY);
    return shared;
}

// The demo place's pin in red with an info accessory, other places green.
class GalleryDelegate : public pf::ui::MapViewDelegate {
public:
    explicit GalleryDelegate(std::shared_ptr<MapAnnotation> main) : main_(std::move(main)) {}

    std::optional<std::shared_ptr<AnnotationView>> viewForAnnotation(
        MapView& map, const std::shared_ptr<MapAnnotation>& annotation) override {
        // No answer leaves the device's position to the map's own view.
        if (annotation == map.userLocation()) return std::nullopt;
        auto pin = std::make_shared<PinAnnotationView>(annotation, "place");
        pin->setCanShowCallout(true);
        // Compared by pointer, so the test has to hand the map the same object it gave the
        // delegate.
        if (annotation != main_) {
            pin->setPinTintColor(PinAnnotationView::greenPinColor());
            return pin;
        }
        auto info = std::make_shared<pf::ui::View>(Rect{0, 0, 22, 22});
        info->layer().setCornerRadius(11);
        info->layer().setBorderWidth(2);
        info->layer().setBorderColor(Color{0, 0.48, 1});
        pin->setRightCalloutAccessoryView(info);
        return pin;
    }
    // Selecting has to wait until the views exist, so it is done here, from the map's own call,
    // and the callout is open before the picture is taken.
    void didAddAnnotationViews(MapView& map, const std::vector<std::shared_ptr<AnnotationView>>&) override {
        map.selectAnnotation(main_, true);
    }

private:
    std::shared_ptr<MapAnnotation> main_;
};

TEST(MapGalleryTest, APinAtTheDemoPlaceWithItsCallout) {
    testsupport::TestEnvironment environment;
    auto device = pf::LocationSimulator::current();
    device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    ASSERT_FALSE(device->deliverLocations({pf::Location({52.39, 13.06}, 30)}));
    pf::RunLoop::main().runUntilIdle();

    auto map = std::make_shared<MapView>(Rect{0, 0, 375, 300});
    auto berlin = std::make_shared<PointAnnotation>(kBerlin, "Berlin", "52.5200°N, 13.4050°E");
    auto delegate = std::make_shared<GalleryDelegate>(berlin);
    map->setDelegate(delegate);
    map->setShowsUserLocation(true);
    // The view is 5 : 4, so the 8 degrees of height bring 10 of width, longitudes 8.405 to 18.405.
    // The sea sample at 17.5 below needs that: 8 degrees of width would end at 17.405.
    map->setRegion({kBerlin, {8, 8}});
    map->addAnnotation(berlin);
    map->addAnnotation(std::make_shared<PointAnnotation>(LocationCoordinate2D{53.55, 9.99}, "Hamburg"));
    map->addAnnotation(std::make_shared<PointAnnotation>(LocationCoordinate2D{50.94, 6.96}, "Köln"));
    map->addAnnotation(std::make_shared<PointAnnotation>(LocationCoordinate2D{51.05, 13.74}, "Dresden"));
    pf::RunLoop::main().runUntilIdle();

    // A true answer from write means failure, hence the reversed check.
    ASSERT_FALSE(gallery().write(*map, "map-view-berlin", 2));
    ASSERT_TRUE(map->calloutView());
    EXPECT_EQ(map->calloutView()->titleLabel().text(), "Berlin");
    const std::optional<pf::Image> written = pf::Image::readFile(gallery().folder() / "map-view-berlin.png");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width(), 750);
    // The pin's head is red where the pin stands; the callout above it is white.
    const std::shared_ptr<AnnotationView> pin = map->viewForAnnotation(*berlin);
    // Frames are in points and the picture has two pixels per point, hence the doubling.
    const int headX = static_cast<int>(pin->frame().midX() * 2);
    const int headY = static_cast<int>((pin->frame().minY() + 10) * 2);
    const testsupport::Pixel head = testsupport::pixelAt(*written, headX, headY);
    EXPECT_GT(head[0], 180) << head[0] << "," << head[1] << "," << head[2];
    EXPECT_LT(head[1], 120) << head[0] << "," << head[1] << "," << head[2];
    const Rect callout = map->calloutView()->frame();
    EXPECT_TRUE(testsupport::pixelNear(*written, static_cast<int>((callout.x + 6) * 2),
                                       static_cast<int>(callout.midY() * 2), testsupport::kWhitePixel, 4));
    // The base map: Saxony is land, the Baltic east of Bornholm sea.
    const auto colourNear = [&](LocationCoordinate2D place, const pf::Color& c) {
        // Points are asked for in the map's own coordinates because the picture starts at the
        // map's corner. The sea sample lies 4.095 degrees east of the centre at 37.5 points a
        // degree, so x is about 341 and the pixel 682.
        const pf::Point point = map->convertCoordinateToPoint(place, map.get());
        const testsupport::Pixel expected{static_cast<int>(c.red() * 255), static_cast<int>(c.green() * 255),
                                          static_cast<int>(c.blue() * 255), 255};
        return testsupport::pixelNear(*written, static_cast<int>(point.x * 2), static_cast<int>(point.y * 2), expected);
    };
    EXPECT_TRUE(colourNear({51.34, 12.37}, pf::geo::BaseMapPainter::landColor(pf::geo::BaseMapStyle::Standard, 51)));
    EXPECT_TRUE(colourNear({55.6, 17.5}, pf::geo::BaseMapPainter::seaColor(pf::geo::BaseMapStyle::Standard)));
}

TEST(MapGalleryTest, TheWholeWorldInEachMapType) {
    testsupport::TestEnvironment environment;
    // The first entry spells out std::pair so that the element type of the braced list can be
    // deduced.
    for (const auto& [type, name] : {std::pair{pf::ui::MapType::Standard, "map-view-world-standard"},
                                     {pf::ui::MapType::Satellite, "map-view-world-satellite"},
                                     {pf::ui::MapType::Hybrid, "map-view-world-hybrid"}}) {
        auto map = std::make_shared<MapView>(Rect{0, 0, 360, 200});
        map->setMapType(type);
        map->addAnnotation(std::make_shared<PointAnnotation>(kBerlin, "Berlin"));
        // An EXPECT, so one failed type does not keep the others from being drawn.
        EXPECT_FALSE(gallery().write(*map, name, 2)) << name;
    }
}

}  // namespace
