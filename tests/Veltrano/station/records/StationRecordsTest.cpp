/*
 * Checks the stored account records: how a record is read, kept in memory, written to the user
 * defaults and deleted, and what the device list answers from its content. A record reads the
 * storer once and then answers from memory, so the tests build a second object with the same key
 * wherever they want to see what was really stored. Setting the user or the device list also posts
 * a notification, which the tests count through Notices. Deleting the user's data clears both
 * records and signs a signed-in client out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Veltrano/station/records/NAArchivedData.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "Veltrano/station/records/NAUser.h"
#include "Veltrano/station/records/NAUserDataStorer.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "Veltrano/station/api/NAAPI.h"
#include "platform/services/Keychain.h"
#include "platform/services/OAuth2Credential.h"
#include "tests/Veltrano/station/StationWorld.h"

namespace {

using app::NADeviceList;
using app::NAUserDataStorer;
using stationtest::Notices;

// The text has to be valid JSON, because the parse result is dereferenced unchecked.
pf::Value json(const char* text) { return *pf::JSON::parse(text); }

// Two devices, each with two modules; a third entry that is no device, a duplicate id.
const char* kBody = R"({
  "devices": [
    {"_id": "D1", "station_name": "Garden", "module_name": "Living room",
     "place": {"location": [13.06, 52.4], "altitude": 34, "timezone": "Europe/Berlin"},
     "modules": [{"_id": "M1", "type": "NAModule1", "module_name": "Outside"},
                 {"_id": "M2", "type": "NAModule3", "module_name": "Rain"}]},
    7,
    {"_id": "D2", "station_name": "Harbour", "module_name": "Office",
     "place": {"location": [9.99, 53.55], "altitude": 8, "timezone": "Nowhere/Zone"},
     "modules": [{"_id": "M3", "type": "NAModule4", "module_name": "Bedroom"}, "M4"]},
    {"_id": "D1", "station_name": "Copy"}
  ],
  "user": {"mail": "owner@example.org"}
})";

// Records the traffic of a record.
class WatchedRecord : public app::NAArchivedData {
public:
    explicit WatchedRecord(std::string key) : NAArchivedData(std::move(key)) {}
    // Goes up with each call of data(), including those answered from memory.
    int reads = 0;
    int writes = 0;

protected:
    void logRead(const pf::Dictionary*) override { ++reads; }
    void logWrite(const pf::Dictionary*) override { ++writes; }
};

class StationRecordsTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env_;
};

TEST_F(StationRecordsTest, ARecordIsReadOnceAndEveryWriteIsStored) {
    auto& storer = NAUserDataStorer::gUserDataStorer();
    storer.storeData(pf::Value(app::NAArchivedData::archive(pf::Dictionary{{"a", pf::Value(1)}})), "otherKey");
    WatchedRecord record("otherKey");
    EXPECT_EQ(record.data(), (pf::Dictionary{{"a", pf::Value(1)}}));
    // Changed behind the record's back: the store now holds 2, while the record goes on answering
    // 1 from its first read.
    storer.storeData(pf::Value(app::NAArchivedData::archive(pf::Dictionary{{"a", pf::Value(2)}})), "otherKey");
    EXPECT_EQ(record.data(), (pf::Dictionary{{"a", pf::Value(1)}}));  // from memory
    EXPECT_EQ(record.reads, 2);

    Notices deviceList("NAUDDeviceListNotificationName");
    // The record under "otherKey" is neither the user nor the device list, so its writes must not
    // post their notifications.
    Notices user("NAUDUserNotificationName");
    record.setData(std::nullopt);
    EXPECT_EQ(record.writes, 1);
    EXPECT_FALSE(record.data());
    EXPECT_FALSE(WatchedRecord("otherKey").data());  // an empty record, also after a relaunch
    EXPECT_EQ(deviceList.count() + user.count(), 0u);

    app::NAUser::globalUser().setValue(json(kBody));
    NADeviceList::gDeviceList().setValue(json(kBody));
    EXPECT_EQ(user.count(), 1u);
    EXPECT_EQ(deviceList.count(), 1u);
    // Forced to disk: the file read afresh holds both.
    pf::UserDefaults fromDisk(pf::UserDefaults::standardUserDefaults().file());
    EXPECT_TRUE(fromDisk.hasObjectForKey(NAUserDataStorer::kUserKey));
    EXPECT_TRUE(fromDisk.hasObjectForKey(NAUserDataStorer::kDeviceListKey));
    EXPECT_EQ(app::NAUser().mail(), "owner@example.org");
}

TEST_F(StationRecordsTest, DamagedArchivesReadAsNoContent) {
    auto& storer = NAUserDataStorer::gUserDataStorer();
    // Three kinds of damage: bytes that begin like a binary property list but have no body, a
    // sound archive whose root is an array instead of a dictionary, and a text where data belongs.
    const pf::Data garbage{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xff};
    const auto list = pf::KeyedArchiver::archivedDataWithRootObject(pf::Value(pf::Array{pf::Value(1)}));
    for (const pf::Value& stored : {pf::Value(garbage), pf::Value(*list), pf::Value("text")}) {
        storer.storeData(stored, NAUserDataStorer::kDeviceListKey);
        // A new object for each case, because one that has already read would answer from memory.
        NADeviceList relaunched;
        EXPECT_FALSE(relaunched.data());
        EXPECT_FALSE(relaunched.deviceIdList());
    }
}

TEST_F(StationRecordsTest, TheDeviceListAnswersAboutDevicesAndModules) {
    auto& list = NADeviceList::gDeviceList();
    Notices current(NADeviceList::kCurrentDeviceNotification);
    list.setValue(json(kBody));
    // The entry 7 is no device and is passed over.
    EXPECT_EQ(list.deviceIdList(), (std::vector<std::string>{"D1", "D2"}));  // a listed-twice device once
    ASSERT_EQ(list.moduleList().size(), 4u);
    // A module given as a bare id stays in the list as it came, next to the three dictionaries.
    EXPECT_EQ(list.moduleList()[3], pf::Value("M4"));
    // No current device was set, so the first of the list was chosen, and that choice is what
    // posted the notification.
    EXPECT_EQ(list.currentDeviceId(), "D1");
    EXPECT_EQ(current.count(), 1u);
    EXPECT_EQ(list.nameForDevice("D1"), "Garden");  // the first of a duplicate id
    EXPECT_EQ(list.nameForMainModule("D2"), "Office");
    EXPECT_EQ(list.nameForModule("M3"), "Bedroom");
    EXPECT_EQ(list.typeForModule("M2"), "NAModule3");
    // The body gives devices no type; a device id asked for as a module is answered with NAMain.
    EXPECT_EQ(list.typeForModule("D2"), "NAMain");
    EXPECT_FALSE(list.typeForModule("nothing"));
    EXPECT_EQ(list.elevationOfDevice("D1"), 34);
    EXPECT_EQ(list.timeZoneOfDevice("D1").name(), "Europe/Berlin");
    // "Nowhere/Zone" names no known zone, so the default zone steps in.
    EXPECT_EQ(list.timeZoneOfDevice("D2").name(), pf::TimeZone::defaultTimeZone().name());
    EXPECT_EQ(list.modulesIdListOfDevice("D2"), (std::vector<std::string>{"M3", "M4"}));
    EXPECT_EQ(list.outdoorModuleIdOfDevice("D1"), "M1");
    EXPECT_FALSE(list.outdoorModuleIdOfDevice("D2"));
    EXPECT_EQ(list.rainGaugeModulesOfDevice("D1"), (std::vector<std::string>{"M2"}));
    // M4 belongs to D2 but has no type, so it appears among the module ids and in none of the
    // groups by type.
    EXPECT_EQ(list.indoorAdditionalModulesOfDevice("D2"), (std::vector<std::string>{"M3"}));
    EXPECT_TRUE(list.windGaugeModulesOfDevice("D1").empty());
    EXPECT_TRUE(list.deviceHasModule("D2", "M4"));
    EXPECT_FALSE(list.deviceHasModule("D1", "M4"));
    ASSERT_TRUE(list.locationOfDevice("D1"));
    EXPECT_EQ((*list.locationOfDevice("D1"))[0], pf::Value(13.06));

    // An owned current device stays; one that left the account is replaced by the first.
    list.setCurrentDeviceId("D2");
    list.setValue(json(kBody));
    EXPECT_EQ(list.currentDeviceId(), "D2");
    // A current device that is not in the list is accepted here; it is corrected when the next
    // body is set.
    list.setCurrentDeviceId("gone");
    list.setValue(json(kBody));
    EXPECT_EQ(list.currentDeviceId(), "D1");

    // The same answers after a relaunch.
    NADeviceList relaunched;
    EXPECT_EQ(relaunched.nameForDevice("D2"), "Harbour");

    list.reset();
    EXPECT_FALSE(list.deviceIdList());
    // Without content the questions still get an answer: elevation 0 and the default time zone.
    EXPECT_EQ(list.elevationOfDevice("D1"), 0);
    EXPECT_EQ(list.timeZoneOfDevice("D1").name(), pf::TimeZone::defaultTimeZone().name());
    // A new object finds nothing either, so the reset has reached the store as well as the memory.
    EXPECT_FALSE(NADeviceList().deviceIdList());
}

// The records go, but with nobody signed in there is no session to end, so no call to log in is
// posted.
TEST_F(StationRecordsTest, DeletingAllDataLeavesASignedOutClientAlone) {
    stationtest::Notices needsLogIn(app::NAOAuthUser::kUserNeedsToLogInNotification);
    app::NAUser::globalUser().setValue(json(kBody));
    NADeviceList::gDeviceList().setValue(json(kBody));
    app::NAUser::globalUser().deleteAllUserData();
    EXPECT_FALSE(app::NAUser::globalUser().data());
    EXPECT_FALSE(NADeviceList::gDeviceList().deviceIdList());
    EXPECT_EQ(needsLogIn.count(), 0u);
}

TEST_F(StationRecordsTest, DeletingAllDataWhileSignedInSignsOutAndLeavesNoStoredTrace) {
    stationtest::StationWorld world;
    auto& api = app::NAAPI::gUserAPI();
    ASSERT_TRUE(world.signIn(api));
    const std::string identifier = api.oAuth().serviceProviderIdentifier();
    // Shows that the credential was there to begin with; without this, its absence after the
    // deletion would prove nothing.
    ASSERT_TRUE(pf::Keychain::defaultKeychain().read(identifier, pf::OAuth2Credential::kAccount));
    app::NAUser::globalUser().setValue(json(kBody));
    NADeviceList::gDeviceList().setValue(json(kBody));
    // Created after the sign-in, so that the count belongs to the deletion alone.
    stationtest::Notices needsLogIn(app::NAOAuthUser::kUserNeedsToLogInNotification);

    app::NAUser::globalUser().deleteAllUserData();

    EXPECT_FALSE(api.isLoggedIn());
    EXPECT_FALSE(api.hasAccountRelated());
    EXPECT_EQ(needsLogIn.count(), 1u);
    EXPECT_FALSE(pf::Keychain::defaultKeychain().read(identifier, pf::OAuth2Credential::kAccount));
    auto& storer = NAUserDataStorer::gUserDataStorer();
    for (const char* key : {NAUserDataStorer::kUserKey, NAUserDataStorer::kDeviceListKey}) {
        const pf::Value stored = storer.getUserDataForKey(key);
        // Searches the raw bytes of the stored archive for words from kBody, since a leftover
        // would not have to show up in data(). An entry without data counts as empty text.
        const pf::Data bytes = stored.data() ? *stored.data() : pf::Data();
        const std::string text(bytes.begin(), bytes.end());
        for (const char* trace : {"owner@example.org", "Garden", "Harbour"}) {
            EXPECT_EQ(text.find(trace), std::string::npos) << key << " keeps " << trace;
        }
    }
    // Nothing comes back on the next launch.
    EXPECT_FALSE(app::NAUser().data());
    EXPECT_FALSE(NADeviceList().deviceIdList());
}

TEST_F(StationRecordsTest, ARecordThatCouldNotBeWrittenIsWrittenWhenTheApplicationTerminates) {
    namespace fs = std::filesystem;
    auto& storer = NAUserDataStorer::gUserDataStorer();
    const fs::path file = pf::UserDefaults::standardUserDefaults().file();
    // A file where the preferences folder belongs: no write can land.
    fs::remove_all(file.parent_path());
    fs::create_directories(file.parent_path().parent_path());
    { std::ofstream(file.parent_path()) << "in the way"; }
    // The write fails, but the value stays in memory and is still waiting to be stored.
    app::NAUser::globalUser().setValue(json(kBody));
    EXPECT_FALSE(fs::is_regular_file(file));

    // Clears the way again. Nothing is set after this, so the file can only come from the write at
    // termination.
    fs::remove(file.parent_path());
    fs::create_directories(file.parent_path());
    pf::NotificationCenter::defaultCenter().post(pf::ApplicationWillTerminateNotification);
    ASSERT_TRUE(fs::is_regular_file(file));
    pf::UserDefaults reread(file);
    EXPECT_EQ(reread.objectForKey(NAUserDataStorer::kUserKey), storer.getUserDataForKey(NAUserDataStorer::kUserKey));
    // Two missing values would be equal as well, so the comparison above needs this check beside
    // it.
    EXPECT_FALSE(reread.objectForKey(NAUserDataStorer::kUserKey).isNull());
}

}  // namespace
