/*
 * Checks how a weather badge turns an observation into a temperature text and a symbol, and when
 * it redraws. The fixture builds badges over the main context of the shared WeatherService.
 * Observations come from a download through the world's feed or are inserted by hand, and redraws
 * are set off by merge notices, either posted by the test or sent by the store after a download.
 * The expected text is computed with the same formatter and the same unit setting.
 */
#include <gtest/gtest.h>

#include "Veltrano/maps/badges/OVMapWeatherDetailView.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "tests/Veltrano/maps/MapsWorld.h"

namespace {

using app::OVMapWeatherDetailView;
using mapstest::MapsWorld;
using vbase::WeatherService;

class WeatherBadgeTest : public ::testing::Test {
protected:
    // Takes the front of the list and gives null when nothing is stored, so callers assert the
    // result before using it.
    std::shared_ptr<vbase::WSObs> newest() {
        const auto list = WeatherService::sharedManager().weatherLastObsForLocation(berlin, true);
        return list.empty() ? nullptr : list.front();
    }
    // The context is set before the observation because setObs looks the record up through it. The
    // last test shows the effect of leaving it out: obs() stays null.
    std::shared_ptr<OVMapWeatherDetailView> badge(const std::shared_ptr<vbase::WSObs>& obs) {
        auto made = std::make_shared<OVMapWeatherDetailView>(pf::Rect{-32, -28, 48, 48});
        made->setMoc(WeatherService::sharedManager().moc());
        made->setObs(obs);
        made->setLocation(berlin);
        return made;
    }
    // Reads the unit from the user defaults at the time of the call. The observation must have a
    // temperature, as tt() is dereferenced unchecked.
    static std::string formatted(const vbase::WSObs& obs) {
        const auto unit = static_cast<int>(pf::UserDefaults::standardUserDefaults().integerForKey("temperature"));
        return vbase::MeteoMapping::formattedTempString(*obs.tt(), unit);
    }
    // Posts the notice the store sends after a merge, with the uid of the location it concerns.
    // The callers check the label straight after, without running the loop, so they count on
    // delivery within post.
    static void merged(std::int64_t uid) {
        pf::NotificationCenter::defaultCenter().post(vbase::OVMeteoContextDidMergeNotification, nullptr,
                                                     {{WeatherService::kUIDKey, pf::Value(uid)}});
    }

    MapsWorld world;
    std::shared_ptr<vbase::LocationResult> berlin = MapsWorld::berlin();
};

TEST_F(WeatherBadgeTest, ShowsTheNewestObservationAndRedrawsOnlyForItsOwnMerge) {
    ASSERT_TRUE(world.download(berlin));
    const auto obs = newest();
    ASSERT_TRUE(obs);
    auto view = badge(obs);
    EXPECT_EQ(view->obs(), obs) << "the main context's own record";
    EXPECT_EQ(view->tt().text(), formatted(*obs));
    EXPECT_TRUE(view->symbol().image());
    EXPECT_EQ(view->symbol().frame(), (pf::Rect{0, 0, 48, 48}));
    EXPECT_EQ(view->tt().frame(), OVMapWeatherDetailView::kTemperatureFrame);
    EXPECT_TRUE(view->tt().isHidden()) << "its creator shows the sub-views";

    // The text serves as a marker. A redraw would overwrite it, so finding it unchanged proves
    // that none took place.
    view->tt().setText("old");
    merged(4711);
    EXPECT_EQ(view->tt().text(), "old") << "another location's merge changes nothing";
    merged(berlin->uid()->integerValue());
    EXPECT_EQ(view->tt().text(), formatted(*obs));
}

TEST_F(WeatherBadgeTest, ABadgeWithoutObservationPicksItUpAtTheFirstMergeOfItsCity) {
    auto view = badge(nullptr);
    EXPECT_EQ(view->obs(), nullptr);
    EXPECT_EQ(view->tt().text(), "");
    ASSERT_TRUE(world.download(berlin));
    ASSERT_TRUE(view->obs()) << "the store's merge notice brought it";
    EXPECT_EQ(view->tt().text(), formatted(*view->obs()));
    EXPECT_TRUE(view->symbol().image());
}

TEST_F(WeatherBadgeTest, SymbolCodeZeroLeavesTheSymbolEmptyButShowsTheTemperature) {
    auto& moc = *WeatherService::sharedManager().moc();
    // The record goes straight into the main context, so the badge can find it there without a
    // save.
    auto obs = moc.insertNewObject<vbase::WSObs>(vbase::WeatherStoreModel::kObsEntity);
    obs->setUid(vbase::Number(18228265));
    obs->setTt(vbase::Number(12.4));
    obs->setSymbol(vbase::Number(0));
    obs->setDate(pf::Date(forecasttest::kMarch10));
    auto view = badge(obs);
    EXPECT_EQ(view->tt().text(), formatted(*obs));
    EXPECT_FALSE(view->symbol().image());
    // The context belongs to the shared service, so the record is taken out again and cannot turn
    // up in later lookups.
    moc.deleteObject(obs);
}

TEST_F(WeatherBadgeTest, AnObservationNotFoundAgainLeavesTheBadgeEmpty) {
    // A record of another context that was never saved: the main context has nothing of it.
    auto scratch = pf::ManagedObjectContext::create(pf::ManagedObjectContext::ConcurrencyType::MainQueue);
    // The scratch context hangs on the store's parent context. Since it is never saved, its insert
    // stays inside it and does not travel up.
    scratch->setParentContext(WeatherService::sharedManager().parentMoc());
    auto obs = scratch->insertNewObject<vbase::WSObs>(vbase::WeatherStoreModel::kObsEntity);
    obs->setUid(vbase::Number(18228265));
    obs->setTt(vbase::Number(3.0));
    auto view = badge(obs);
    EXPECT_EQ(view->tt().text(), "");
    EXPECT_FALSE(view->symbol().image());
    // The second case uses the same record but sets no context at all, so it skips the badge
    // helper.
    auto detached = std::make_shared<OVMapWeatherDetailView>(pf::Rect{0, 0, 48, 48});
    detached->setObs(obs);
    EXPECT_EQ(detached->obs(), nullptr) << "without a context nothing is found";
}

}  // namespace
