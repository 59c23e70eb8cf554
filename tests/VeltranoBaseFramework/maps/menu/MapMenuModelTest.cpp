/*
 * Checks the menu model by itself, with no download: how descriptors read their stored values,
 * what a copy shares, and what survives archiving. The archive tests build a tree in memory, pass
 * it through roundTrip and compare the objects that come back. Some fields are narrowed or dropped
 * on the way, and absent values have to stay absent instead of turning into defaults. A
 * stand-alone class imitates a layer with values of the wrong kind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuArchive.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

using namespace vbase;

// Corners are given as latitude then longitude, while a MapRect origin is longitude then latitude.
std::shared_ptr<BoundingRect> rect(double lat1, double lon1, double lat2, double lon2) {
    auto r = std::make_shared<BoundingRect>();
    r->setLatitude1(lat1);
    r->setLongitude1(lon1);
    r->setLatitude2(lat2);
    r->setLongitude2(lon2);
    return r;
}

std::shared_ptr<MapParameterDescriptor> layer(const std::string& id) {
    auto l = std::make_shared<MapParameterDescriptor>();
    l->setParamID(id);
    l->setName(id + " name");
    return l;
}

// Archives the menu and reads it back, allowing just the classes the menu archive lists. A failure
// is recorded and gives an empty array, so callers assert the size before they index.
pf::Array roundTrip(const pf::Array& menu) {
    pf::Error error;
    const auto data = pf::KeyedArchiver::archivedDataWithRootObject(pf::Value(menu), &error);
    EXPECT_TRUE(data) << error.description();
    // EXPECT does not stop the function, so it returns here rather than dereference missing data.
    if (!data) return {};
    const auto root = pf::KeyedUnarchiver::unarchivedObjectOfClasses(MapMenuArchive::allowedClasses(), *data, &error);
    EXPECT_TRUE(root && root->array()) << error.description();
    return root && root->array() ? *root->array() : pf::Array{};
}

// An opacity that is too small or above 1 reads as fully opaque: 0.05 and 2.0 both give 1, while
// 0.1 is kept. The second read shows that reading does not change the outcome.
TEST(MapParameterDescriptorTest, OpacityReadings) {
    const std::pair<float, float> cases[] = {{0.0f, 1.0f}, {0.05f, 1.0f}, {-1.0f, 1.0f}, {0.1f, 0.1f}, {2.0f, 1.0f}};
    for (const auto& [stored, reads] : cases) {
        MapParameterDescriptor l;
        l.setOpacity(stored);
        EXPECT_EQ(l.opacity(), reads) << stored;
        EXPECT_EQ(l.opacity(), reads) << stored << ", read again";
    }
}

TEST(MapParameterDescriptorTest, NewLayerDefaults) {
    MapParameterDescriptor l;
    // The quotes belong to the date pattern and mark the underscore as literal text.
    EXPECT_EQ(l.dateFormat(), "yyyyMMdd'_'HHmm");
    EXPECT_EQ(l.serviceType(), 0u);
    EXPECT_FALSE(l.countryCodes());
    EXPECT_FALSE(vbase::boolValue(l.transparent()));
    // The list does not exist until the first code is added, and codes keep the order in which
    // they were added.
    l.addCountryCode("DE");
    l.addCountryCode("AT");
    EXPECT_EQ(l.countryCodes(), (std::vector<std::string>{"DE", "AT"}));
}

TEST(MapGroupDescriptorTest, GroupTypeIsReadAsAnInteger) {
    // A group type may be text, a number or missing. Text that is no number reads as 0, the same
    // as a missing type.
    const std::pair<std::optional<MenuNumber>, std::int32_t> cases[] = {
        {MenuNumber("3"), 3}, {std::nullopt, 0}, {MenuNumber(Number(7)), 7}, {MenuNumber("x"), 0}};
    for (const auto& [type, expected] : cases) {
        MapGroupDescriptor g;
        g.setGroupType(type);
        EXPECT_EQ(g.iGroupType(), expected);
    }
}

TEST(MapGroupDescriptorTest, CopySharesTheEntryList) {
    MapGroupDescriptor source;
    source.setGroupID("radar");
    source.setGroupType(MenuNumber("2"));
    auto copy = source.copy();
    EXPECT_EQ(copy->groupID(), "radar");
    EXPECT_EQ(copy->iGroupType(), 2);
    // Added through the copy but visible in the source, because both hold the same list. Code that
    // needs an independent group has to give the copy its own list.
    copy->items()->push_back(layer("rad_eu"));
    ASSERT_EQ(source.items()->size(), 1u);
    EXPECT_EQ(source.items()->front(), copy->items()->front());
}

TEST(BoundingRectTest, BoundingFrameSpansTheCorners) {
    const auto r = rect(40, -10, 60, 30);
    // The origin is the first corner, (-10, 40). The width is 30 - (-10) = 40 and the height is 60
    // - 40 = 20.
    EXPECT_EQ(r->boundingFrame(), (MapRect{{-10, 40}, 40, 20}));
    r->setFrame({{1, 2}, 3, 4});
    EXPECT_EQ(r->frame(), (MapRect{{1, 2}, 3, 4}));
}

TEST(MapMenuArchiveTest, MenuTreeComesBackInOrder) {
    auto area = std::make_shared<MapArea>();
    area->setName("Europe");
    area->setMinZoom(MenuNumber("2"));
    area->setMaxZoom(MenuNumber(Number(6)));
    // The first latitude has more digits than single precision can hold, which makes the loss in
    // the archive visible below.
    area->boundingRects()->push_back(rect(12.345678901, -10, 60, 30));
    area->boundingRects()->push_back(rect(0, 0, 0, 0));

    auto radar = layer("rad_eu");
    radar->setMapArea(area);
    radar->setTransparent(MenuNumber("1"));
    radar->setOpacity(0.7f);
    radar->setPreview(true);
    radar->setForecast(true);
    radar->setPressureLevels(std::vector<std::string>{"850", "500"});
    radar->setKeAlias(Number(12));
    radar->setServiceType(MapParameterDescriptor::kBoundingBoxServiceType);
    // The country and the projection are set so that the checks below can show that the archive
    // leaves them out.
    radar->addCountryCode("DE");
    radar->setProjection(std::make_shared<MapProjection>());

    auto inner = std::make_shared<MapGroupDescriptor>();
    inner->setGroupID("inner");
    // A layer two levels down checks that nested groups are archived with their children.
    inner->items()->push_back(layer("sat_ir"));
    auto outer = std::make_shared<MapGroupDescriptor>();
    outer->setGroupID("outer");
    outer->setGroupType(MenuNumber("3"));
    outer->setIconImgBaseURL("http://127.0.0.1/icons/");
    outer->items()->push_back(radar);
    outer->items()->push_back(inner);
    auto second = std::make_shared<MapGroupDescriptor>();
    second->setGroupID("second");

    const pf::Array menu = roundTrip({pf::Value(outer), pf::Value(second)});
    ASSERT_EQ(menu.size(), 2u);
    const auto outerBack = menu[0].objectAs<MapGroupDescriptor>();
    ASSERT_TRUE(outerBack);
    EXPECT_EQ(outerBack->groupID(), "outer");
    EXPECT_EQ(outerBack->iGroupType(), 3);
    EXPECT_EQ(outerBack->iconImgBaseURL(), "http://127.0.0.1/icons/");
    EXPECT_EQ(menu[1].objectAs<MapGroupDescriptor>()->groupID(), "second");
    ASSERT_EQ(outerBack->items()->size(), 2u);

    // Children come back as their real classes, in the order they were added: first the layer,
    // then the inner group.
    const auto radarBack = std::dynamic_pointer_cast<MapParameterDescriptor>((*outerBack->items())[0]);
    ASSERT_TRUE(radarBack);
    EXPECT_EQ(radarBack->paramID(), "rad_eu");
    EXPECT_EQ(radarBack->name(), "rad_eu name");
    EXPECT_TRUE(vbase::boolValue(radarBack->transparent()));
    // Exact comparison works because the opacity is a float before and after.
    EXPECT_EQ(radarBack->opacity(), 0.7f);
    EXPECT_TRUE(radarBack->preview());
    EXPECT_TRUE(radarBack->forecast());
    EXPECT_EQ(radarBack->pressureLevels(), (std::vector<std::string>{"850", "500"}));
    EXPECT_EQ(radarBack->keAlias(), Number(12));
    EXPECT_EQ(radarBack->serviceType(), 1u);
    EXPECT_EQ(radarBack->dateFormat(), "yyyyMMdd'_'HHmm");
    // Neither value is archived, so code that needs them after loading has to get them from
    // somewhere else.
    EXPECT_FALSE(radarBack->countryCodes());
    EXPECT_FALSE(radarBack->projection());

    const auto areaBack = radarBack->mapArea();
    ASSERT_TRUE(areaBack);
    EXPECT_EQ(areaBack->name(), "Europe");
    EXPECT_EQ(vbase::intValue(areaBack->minZoom()), 2);
    EXPECT_EQ(vbase::intValue(areaBack->maxZoom()), 6);
    ASSERT_EQ(areaBack->boundingRects()->size(), 2u);
    const auto& first = *areaBack->boundingRects()->front();
    // Corners are stored in single precision. The value must equal the narrowed number, and the
    // next check makes sure that it really differs from the original double.
    EXPECT_EQ(first.latitude1(), static_cast<double>(12.345678901f));
    EXPECT_NE(first.latitude1(), 12.345678901);
    EXPECT_EQ(first.longitude2(), 30.0);
    // The all-zero rectangle is kept as an entry of its own and is not dropped as empty.
    EXPECT_TRUE(areaBack->boundingRects()->back()->boundingFrame().isZero());

    const auto innerBack = std::dynamic_pointer_cast<MapGroupDescriptor>((*outerBack->items())[1]);
    ASSERT_TRUE(innerBack);
    EXPECT_EQ(innerBack->groupID(), "inner");
    ASSERT_EQ(innerBack->items()->size(), 1u);
    EXPECT_EQ((*innerBack->items())[0]->name(), "sat_ir name");
}

// A new group has an entry list and a new layer has a default date format, so both are cleared
// here. After the round trip they must still be empty, which means that decoding may not leave the
// constructor's defaults in place.
TEST(MapMenuArchiveTest, AbsentKeysStayAbsent) {
    auto group = std::make_shared<MapGroupDescriptor>();
    group->setItems(nullptr);
    auto area = std::make_shared<MapArea>();
    area->setBoundingRects(nullptr);
    auto l = layer("rad");
    l->setDateFormat(std::nullopt);
    l->setMapArea(area);

    const pf::Array back = roundTrip({pf::Value(group), pf::Value(l)});
    ASSERT_EQ(back.size(), 2u);
    const auto groupBack = back[0].objectAs<MapGroupDescriptor>();
    ASSERT_TRUE(groupBack);
    EXPECT_FALSE(groupBack->items());
    EXPECT_FALSE(groupBack->groupType());
    const auto layerBack = back[1].objectAs<MapParameterDescriptor>();
    ASSERT_TRUE(layerBack);
    EXPECT_FALSE(layerBack->dateFormat());
    ASSERT_TRUE(layerBack->mapArea());
    // The area itself comes back although it has no rectangles, so an empty part does not remove
    // its parent.
    EXPECT_FALSE(layerBack->mapArea()->boundingRects());
    EXPECT_FALSE(layerBack->mapArea()->minZoom());
}

// A layer as another writer might have archived it: a service type that is no integer.
class ForeignLayer : public pf::Object, public pf::Coding {
public:
    // Archived under the layer's class name, so it is read back as a MapParameterDescriptor.
    std::string className() const override { return MapParameterDescriptor::kClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override {
        coder.encodeObject("rad", "paramID");
        coder.encodeObject("one", "serviceType");
        // A number stands where an area object is expected.
        coder.encodeObject(pf::Value(3), "mapArea");
    }
};

// Values of the wrong kind must not spoil the rest of the layer: the ID is still read, the text
// service type gives 0 and the numeric area gives none. The date format was never written, so it
// stays empty.
TEST(MapMenuArchiveTest, WrongKindsOfValuesReadAsEmpty) {
    const pf::Array back = roundTrip({pf::Value(std::make_shared<ForeignLayer>())});
    ASSERT_EQ(back.size(), 1u);
    const auto l = back[0].objectAs<MapParameterDescriptor>();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->paramID(), "rad");
    EXPECT_EQ(l->serviceType(), 0u);
    EXPECT_FALSE(l->mapArea());
    EXPECT_FALSE(l->dateFormat());
}

}  // namespace
