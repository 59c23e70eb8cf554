/*
 * Takes one observation through the forms it can have: the dictionary it is made from, a keyed
 * archive, JSON and display texts. The 14 values have to survive an archive, while the texts and
 * the daylight mark are derived state and do not travel with them. Texts are made on first use and
 * kept until a notification says that the settings have changed.
 */
#include <gtest/gtest.h>

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/records/ObsWrapper.h"
#include "VeltranoBaseFramework/data/records/WeatherRecord.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

namespace {

using vbase::Number;
using vbase::ObsWrapper;

// All 14 fields are filled, so a field lost on the way shows in a comparison. The half second in
// insertDtg would reveal a date cut to whole seconds.
pf::Dictionary observation() {
    return {{"date", pf::Date(1767225600)}, {"insertDtg", pf::Date(1767225700.5)}, {"dd", 260}, {"ff", 3},
            {"ffg", 6},  {"n", 1},  {"ww", 2},  {"rrr", 0.4},  {"symbol", 2100000},  {"tt", -5.6},
            {"td", -8.3}, {"ppp", 1026.8}, {"rrrh", 1}, {"uid", 18228265}};
}

class ObsWrapperTest : public testing::Test {
protected:
    testsupport::TestEnvironment env;
};

TEST_F(ObsWrapperTest, ItHoldsTheDictionaryItWasMadeFrom) {
    const ObsWrapper obs(observation());
    EXPECT_EQ(obs.asDict(), observation());
    EXPECT_FLOAT_EQ(obs.tt()->floatValue(), -5.6f);
    EXPECT_EQ(obs.uid()->integerValue(), 18228265);

    pf::Dictionary withoutRrrh = observation();
    withoutRrrh.erase("rrrh");
    EXPECT_FALSE(ObsWrapper(withoutRrrh).rrrh().has_value()) << "empty, not -9999";
    EXPECT_TRUE(ObsWrapper().asDict().empty());
}

TEST_F(ObsWrapperTest, AnArchivedObservationReadsBackTheSame14ValuesWithItsTextsEmpty) {
    auto obs = std::make_shared<ObsWrapper>(observation());
    // Asking for a text and setting the daylight mark gives the record some derived state before
    // it is archived. The copy must come back without the mark.
    EXPECT_EQ(obs->formattedTt(), "-6°C");
    obs->setDaylightSet(true);
    pf::Error error;
    const auto archive = pf::KeyedArchiver::archivedDataWithRootObject(pf::Value(obs), &error);
    ASSERT_TRUE(archive) << error.description();

    const auto read = pf::KeyedUnarchiver::unarchivedObjectOfClasses(
        {pf::KeyedUnarchiver::allowedClass<ObsWrapper>()}, *archive, &error);
    ASSERT_TRUE(read) << error.description();
    const auto copy = read->objectAs<ObsWrapper>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->asDict(), observation());
    EXPECT_FALSE(copy->daylightSet());
    EXPECT_TRUE(ObsWrapper::supportsSecureCoding());
}

TEST_F(ObsWrapperTest, TheJSONFormCarriesDatesAsSecondsAndANewerOneIsTakenOver) {
    const ObsWrapper obs(observation());
    const auto json = pf::JSON::parse(obs.toJson());
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["date"].numberValue(), 1767225600.0);
    EXPECT_EQ((*json)["insertDtg"].numberValue(), 1767225700.5);

    ObsWrapper older(observation());
    pf::Dictionary newer = json->dictionary() ? *json->dictionary() : pf::Dictionary{};
    // One hour (3600 s) later than the date the record holds, so the new values are accepted. They
    // replace the old ones as a whole: rrrh, missing from the new dictionary, is empty afterwards
    // and does not keep its old 1.
    newer["date"] = 1767229200.0;
    newer["tt"] = 2.5;
    newer.erase("rrrh");
    older.setJsonDict(newer);
    EXPECT_EQ(older.date()->timeIntervalSince1970(), 1767229200.0);
    EXPECT_FLOAT_EQ(older.tt()->floatValue(), 2.5f);
    EXPECT_FALSE(older.rrrh().has_value());

    // Earlier than the date taken over above, so the temperature of 9.0 must not arrive.
    newer["date"] = 1767220000.0;
    newer["tt"] = 9.0;
    older.setJsonDict(newer);
    EXPECT_FLOAT_EQ(older.tt()->floatValue(), 2.5f) << "an older observation changes nothing";
}

TEST_F(ObsWrapperTest, TextsAreKeptUntilTheSettingsChange) {
    ObsWrapper obs(observation());
    EXPECT_EQ(obs.formattedTt(), "-6°C");
    EXPECT_EQ(obs.formattedRrr(), vbase::MeteoMapping::formattedPrecipitationString(Number(0.4), 0));
    obs.setDaylightSet(true);
    obs.setIsDaylight(true);

    // Writing the setting alone does not touch a text that has been made. The post below is what
    // drops it, so code that changes a unit has to send the notification too.
    pf::UserDefaults::standardUserDefaults().setInteger(1, vbase::kKeyTemperature);
    EXPECT_EQ(obs.formattedTt(), "-6°C") << "kept while the settings are unchanged";
    pf::NotificationCenter::defaultCenter().post(vbase::OVUserDefaultsDidChangeNotification);
    EXPECT_EQ(obs.formattedTt(), vbase::MeteoMapping::formattedTempString(Number(-5.6), 1));
    // The change clears the mark that daylight has been worked out, but the last value stays
    // readable.
    EXPECT_FALSE(obs.daylightSet());
    EXPECT_TRUE(obs.isDaylight());
}

}  // namespace
