#include "tools/host/ShellReport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/host/PictureWriter.h"
#include "tools/host/WeatherReport.h"

namespace {

constexpr std::int64_t kOldHoursUid = 4242;

// Hours the store keeps for `uid`, as its own queue reads them.
std::size_t storedHours(vbase::WeatherService& weather, std::int64_t uid) {
    auto parent = weather.parentMoc();
    std::size_t count = 0;
    parent->performAndWait([&] {
        const pf::FetchRequest request(vbase::WeatherStoreModel::kHourEntity, pf::Predicate::key("uid") == pf::Value(uid));
        count = parent->fetch(request).value_or(pf::ManagedObjectList{}).size();
    });
    return count;
}

// Once the weather service has downloaded, it has a download session, and its clean-up waits for
// the session's answer and runs on the store's queue; while it saves, the store answers no hours.
// The host's screens walk asks for hours right after the maintenance pass, so the pass returns
// only once the clean-up is over.
TEST(ShellReportTest, TheMaintenancePassReturnsOnceTheWeatherStoresCleanUpIsOver) {
    testsupport::TestEnvironment environment;
    pf::RunLoop::main();
    tools::FeedServer server;
    host::PictureWriter pictures;
    const host::ShellReport shell(server.baseURL(), environment.sandbox() / "out", pictures);
    const auto location = vbase::LocationResult::defaultSearchResult();
    std::ostringstream out;
    shell.start(out, location);
    ASSERT_TRUE(host::WeatherReport(location, "en").print(out)) << out.str();

    auto& weather = vbase::WeatherService::sharedManager();
    auto parent = weather.parentMoc();
    parent->performAndWait([&] {
        auto hour = parent->insertNewObject<vbase::WSHour>(vbase::WeatherStoreModel::kHourEntity);
        hour->setUid(vbase::Number(kOldHoursUid));
        hour->setDate(pf::Date::now().dateByAddingTimeInterval(-3 * 86400));
        hour->setInsertDtg(pf::Date::now().dateByAddingTimeInterval(-3 * 86400));
        ASSERT_FALSE(parent->save());
    });
    ASSERT_EQ(storedHours(weather, kOldHoursUid), 1u);

    ASSERT_TRUE(shell.runMaintenance(out)) << out.str();
    EXPECT_FALSE(weather.isParentReloading());
    EXPECT_EQ(storedHours(weather, kOldHoursUid), 0u) << "the clean-up had not run when the pass returned";
    const auto next = vbase::OVTimeRange(pf::Date::now(), pf::Date::now().dateByAddingTimeInterval(6 * 3600));
    EXPECT_FALSE(weather.weatherDataHoursForRange(next, location).empty());
}

}  // namespace
