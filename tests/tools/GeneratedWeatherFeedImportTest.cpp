// The feed server's forecast documents as the application reads them: parsed into the weather
// store by the feed parser, every element becomes a dated record with its values.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/records/WSRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherModuleServiceParser.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherStoreTestSupport.h"
#include "tests/tools/FeedDocument.h"
#include "tools/feed-server/WeatherFeedGenerator.h"

namespace {

using tools::WeatherFeedGenerator;
using vbase::WeatherStoreModel;
using Context = pf::ManagedObjectContext;

// The place the import files its records under. Its identifier, position and time zone are the
// generator's own defaults, and the test requests the document for that same identifier, so parser
// and document agree on the location. The generator keeps the identifier as text, hence the
// conversion.
std::shared_ptr<vbase::LocationResult> defaultPlace() {
    auto place = std::make_shared<vbase::LocationResult>();
    place->setUid(std::stoll(WeatherFeedGenerator::kDefaultLocationID));
    place->setName(std::string("Berlin"));
    place->setLatitude(WeatherFeedGenerator::kDefaultLatitude);
    place->setLongitude(WeatherFeedGenerator::kDefaultLongitude);
    place->setTimezone(std::string(WeatherFeedGenerator::kDefaultTimeZone));
    return place;
}

// Fetches the entity's records from the store, oldest date first. Record must be the class kept
// under that entity name: the cast yields null for an object of another class, and the checks
// below dereference the entries as they are.
template <class Record>
std::vector<std::shared_ptr<Record>> savedRecords(Context& reader, const char* entity) {
    pf::FetchRequest request(entity);
    request.setSortDescriptors({{vbase::WeatherKeys::date, true}});
    const pf::ManagedObjectList found = reader.fetch(request).value();
    std::vector<std::shared_ptr<Record>> records;
    for (const auto& object : found) records.push_back(std::dynamic_pointer_cast<Record>(object));
    return records;
}

// A missing value is replaced by -9999 and so fails just like a stored -9999. An empty list passes
// without a single check, which is why the test compares the record counts first.
template <class Record>
void expectDatedWithValue(const std::vector<std::shared_ptr<Record>>& records, const char* key) {
    for (const auto& record : records) {
        EXPECT_TRUE(record->date());
        EXPECT_NE(record->doubleValue(key).value_or(-9999), -9999) << key;
    }
}

TEST(GeneratedWeatherFeedImport, PremiumFeedBecomesOneRecordPerElement) {
    weatherstoretest::WeatherStore store;
    // One reading of the environment's clock serves both the generated document and the expiry
    // checks at the end, so the two cannot drift apart.
    const pf::Date now = store.env().clock().now();
    WeatherFeedGenerator::Request request;
    request.locationID = WeatherFeedGenerator::kDefaultLocationID;
    const std::string document = WeatherFeedGenerator::document(request, now);
    const testsupport::FeedDocument elements(document);
    ASSERT_TRUE(elements.wellFormed());

    auto parent = Context::create(Context::ConcurrencyType::PrivateQueue);
    parent->setPersistentStoreCoordinator(store.context().persistentStoreCoordinator());
    // The import context gets a parent instead of a coordinator of its own; the parent is the one
    // tied to the store's coordinator.
    auto importContext = Context::create(Context::ConcurrencyType::PrivateQueue);
    importContext->setParentContext(parent);
    // Shared with the callback, so the promise still exists if the parser answers after the wait
    // below has given up and the test has returned.
    auto told = std::make_shared<std::promise<pf::Error>>();
    vbase::WeatherModuleServiceParser parser;
    parser.getWeatherForSearchResult(defaultPlace(), pf::Data(document.begin(), document.end()), importContext,
                                     [told](bool, const pf::Error& error) { told->set_value(error); });
    std::future<pf::Error> outcome = told->get_future();
    // Asserted before get(), which would otherwise block without limit when no answer comes.
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_FALSE(outcome.get());

    // A fresh context reads what arrived in the store, not the objects the import still holds in
    // memory.
    auto reader = store.freshContext();
    const auto observations = savedRecords<vbase::WSObs>(*reader, WeatherStoreModel::kObsEntity);
    const auto days = savedRecords<vbase::WSDay>(*reader, WeatherStoreModel::kDayEntity);
    const auto hours = savedRecords<vbase::WSHour>(*reader, WeatherStoreModel::kHourEntity);
    const auto ranges = savedRecords<vbase::WSRange>(*reader, WeatherStoreModel::kRangeEntity);
    ASSERT_EQ(observations.size(), 1u);
    EXPECT_EQ(days.size(), 15u);
    // Hours and ranges are measured against the elements counted in the document itself, so a
    // skipped or doubled element shows up as a difference.
    EXPECT_EQ(hours.size(), elements.count("hour"));
    EXPECT_EQ(ranges.size(), elements.count("interval"));

    EXPECT_GT(*observations[0]->expires(), now);
    expectDatedWithValue(observations, "tt");
    expectDatedWithValue(days, "tx");
    expectDatedWithValue(hours, "tt");
    expectDatedWithValue(hours, "sun");
    expectDatedWithValue(ranges, "tt");
    // A set drops duplicates, so equal sizes mean that no two hours share a date.
    std::set<pf::Date> hourDates;
    for (const auto& hour : hours) hourDates.insert(*hour->date());
    EXPECT_EQ(hourDates.size(), hours.size());
    for (const auto& day : days) EXPECT_GT(*day->expires(), now);
}

}  // namespace
