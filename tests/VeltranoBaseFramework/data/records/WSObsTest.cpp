/*
 * Checks a weather observation record: how it is written to a dictionary and to JSON, when it
 * accepts JSON back, and how long its formatted texts live. Each test builds its own store and
 * starts from one fully filled observation. Formatted texts are kept after the first reading, so
 * the later tests plant a wrong text or change a setting and then see which event makes the record
 * format again.
 */
#include <gtest/gtest.h>

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherStoreTestSupport.h"
#include "tests/support/TestDates.h"

namespace {

using testsupport::utc;
using vbase::WeatherStoreModel;
using vbase::WSObs;

const pf::Date kNoon = utc(2016, 5, 1, 12);

std::shared_ptr<WSObs> filledObs(weatherstoretest::WeatherStore& store) {
    auto obs = store.insert<WSObs>(WeatherStoreModel::kObsEntity);
    obs->setDate(kNoon);
    obs->setInsertDtg(kNoon.dateByAddingTimeInterval(90.5));
    obs->setExpires(kNoon.dateByAddingTimeInterval(600));
    obs->setDd(270);
    obs->setFf(10);
    obs->setFfg(18);
    obs->setN(6);
    obs->setWw(61);
    obs->setRrr(1.2f);
    obs->setSymbol(3);
    obs->setTt(14.6f);
    obs->setTd(9.1f);
    obs->setPpp(1013.2f);
    obs->setRrrh(3);
    obs->setUid(12345);
    return obs;
}

TEST(WSObs, DictionaryFormKeepsNumbersAndInstantsWithoutExpiry) {
    weatherstoretest::WeatherStore store;
    const pf::Dictionary dict = filledObs(store)->asDict();
    // filledObs sets fifteen values; the expiry stays out of the dictionary, which leaves 14.
    EXPECT_EQ(dict.size(), 14u);
    EXPECT_FALSE(dict.contains("expires"));
    EXPECT_EQ(dict.at("date").dateValue(), kNoon);
    // The float is widened first: 14.6f is about 14.6000004 as a double, so a plain 14.6 would not
    // compare equal.
    EXPECT_EQ(dict.at("tt").numberValue(), double{14.6f});
}

TEST(WSObs, JsonFormHoldsSecondsSince1970) {
    weatherstoretest::WeatherStore store;
    auto json = pf::JSON::parse(filledObs(store)->toJson());
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["date"].numberValue(), 1462104000.0);
    // The insert time lies 90.5 seconds after noon, and its half second has to survive the JSON
    // text.
    EXPECT_EQ((*json)["insertDtg"].numberValue(), 1462104090.5);
    EXPECT_EQ((*json)["uid"].numberValue(), 12345.0);
}

TEST(WSObs, TakesOverOnlyANewerJsonObservation) {
    weatherstoretest::WeatherStore store;
    auto source = filledObs(store);
    const pf::Dictionary json = *pf::JSON::parse(source->toJson())->dictionary();

    auto empty = store.insert<WSObs>(WeatherStoreModel::kObsEntity);
    empty->setJsonDict(json);
    EXPECT_EQ(pf::Value(empty->asDict()), pf::Value(source->asDict()));
    EXPECT_FALSE(empty->expires());

    pf::Dictionary partial = json;
    partial.erase("insertDtg");
    partial.erase("tt");
    // This record is 60 seconds older than the JSON and is therefore overwritten. Fields whose
    // keys are absent, here insertDtg and tt, are cleared, but the expiry stays because the JSON
    // form does not carry it.
    auto rewritten = filledObs(store);
    rewritten->setDate(kNoon.dateByAddingTimeInterval(-60));
    rewritten->setJsonDict(partial);
    EXPECT_EQ(rewritten->date(), kNoon);
    EXPECT_FALSE(rewritten->insertDtg());
    EXPECT_FALSE(rewritten->tt());
    EXPECT_TRUE(rewritten->expires());

    // One second newer than the JSON is enough to refuse all of it: tt keeps its 3 and uid stays
    // unset.
    auto newer = store.insert<WSObs>(WeatherStoreModel::kObsEntity);
    newer->setDate(kNoon.dateByAddingTimeInterval(1));
    newer->setTt(3);
    newer->setJsonDict(json);
    EXPECT_EQ(newer->date(), kNoon.dateByAddingTimeInterval(1));
    EXPECT_EQ(newer->tt()->integerValue(), 3);
    EXPECT_FALSE(newer->uid());
}

TEST(WSObs, KeepsTextsUntilTheSettingsChange) {
    weatherstoretest::WeatherStore store;
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setInteger(1, vbase::kKeyWind);
    auto obs = filledObs(store);
    obs->setDaylightSet(true);
    EXPECT_EQ(obs->formattedSimpleWindSpeed(), "10");

    defaults.setInteger(2, vbase::kKeyWind);
    // Changing the setting alone has no effect on a kept text; the notification is what drops it,
    // together with the daylight flag.
    EXPECT_EQ(obs->formattedSimpleWindSpeed(), "10");
    pf::NotificationCenter::defaultCenter().post(vbase::OVUserDefaultsDidChangeNotification);
    EXPECT_EQ(obs->formattedSimpleWindSpeed(), "19");
    EXPECT_FALSE(obs->daylightSet());
}

TEST(WSObs, DropsItsTextsWhenMadeAStub) {
    weatherstoretest::WeatherStore store;
    auto obs = filledObs(store);
    // The values must be in the store before the record becomes a stub, since the later read gets
    // 14.6 from there.
    ASSERT_FALSE(store.context().save());
    obs->setFormattedTt("stale");
    store.context().refreshObject(obs, false);
    EXPECT_EQ(obs->formattedTt(), vbase::MeteoMapping::formattedTempString(14.6f, 0));
}

TEST(WSObs, FetchedRecordsFollowTheSettings) {
    weatherstoretest::WeatherStore store;
    filledObs(store);
    ASSERT_FALSE(store.context().save());
    // A fresh context has to build the record from the store, so this covers records that were
    // fetched and not inserted.
    auto found = store.freshContext()->fetch(pf::FetchRequest(WeatherStoreModel::kObsEntity));
    ASSERT_TRUE(found && found->size() == 1);
    auto obs = std::dynamic_pointer_cast<WSObs>(found->front());
    obs->setFormattedRrr("stale");
    pf::NotificationCenter::defaultCenter().post(vbase::OVUserDefaultsDidChangeNotification);
    EXPECT_NE(obs->formattedRrr(), "stale");
}

}  // namespace
