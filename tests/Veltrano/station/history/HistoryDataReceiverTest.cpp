/*
 * Runs the station history loader against a local fixture service and checks what comes out in
 * three places: the requests the service logged, the calls the delegate got, and the history kept
 * in the user data storer. A load takes its modules from the shared device list, sends one measure
 * request for each, gathers the answers into groups such as indoor and rainGauge, and reports the
 * result when the requests have ended. Sign-in and launch therefore come before a load, and the
 * run loop has to turn before answers are checked. The last test feeds the measure parser
 * directly, with no service.
 */
#include <gtest/gtest.h>

#include <map>

#include "Veltrano/station/history/HistoryDataReceiver.h"
#include "Veltrano/station/history/HistoryDataReceiverDelegate.h"
#include "Veltrano/station/history/HistoryMeasures.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "Veltrano/station/records/NAUserDataStorer.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "platform/foundation/JSON.h"
#include "platform/net/ReachabilitySimulator.h"
#include "tests/Veltrano/station/StationLaunch.h"
#include "tests/Veltrano/station/StationWorld.h"
#include "tools/feed-server/StationFixture.h"

namespace {

using app::HistoryDataReceiver;
using app::HistoryMeasures;
using tools::StationFixture;
using tools::StationService;

// An id the fixture service has no data for. Added to the device list, it makes one request of a
// load fail while the others succeed.
constexpr const char* kCellar = "03:00:00:00:00:99";

// Keeps the delegate's calls in the order they arrive. The lists only grow, so a test that counts
// the calls of a later load has to clear them first.
class Listener : public app::HistoryDataReceiverDelegate {
public:
    void historyDataWasUpdatedForDevice(const std::string& deviceId, const pf::Dictionary& history) override {
        updated.emplace_back(deviceId, history);
    }
    void historyDataUpdateFailedForDevice(const std::string& deviceId) override { failed.push_back(deviceId); }
    std::vector<std::pair<std::string, pf::Dictionary>> updated;
    std::vector<std::string> failed;
};

class HistoryDataReceiverTest : public ::testing::Test {
protected:
    // A linked account's launch: the network is known and the station list synced.
    void SetUp() override {
        // The order matters: account and setting have to be in place before the application is
        // launched, because the launch fetches the station list that the loader works from.
        ASSERT_TRUE(world_.signIn());
        world_.store->setNetatmoEnabled(true);
        launched_.emplace(world_);
        ASSERT_TRUE(app::AppDelegate::networkAvailable());
        ASSERT_TRUE(app::NADeviceList::gDeviceList().deviceIdList());
        // The launch has sent requests of its own; dropping them lets each test count from zero.
        world_.service().clearRequests();
        loader_ = HistoryDataReceiver::initWithDeviceId(StationFixture::kPotsdamStation);
        loader_->setDelegate(listener_);
    }
    // Waits until the loader has no open request, then settles the world, so that the listener and
    // the storer can be read right after the call.
    void load() {
        loader_->loadHistoryDataForDevice(StationFixture::kPotsdamStation);
        world_.runUntil([&] { return loader_->requests().empty(); });
        world_.settle();
    }
    // The group must exist and be an array, because the result is dereferenced without a check.
    // The reference points into the history passed in, which has to outlive it.
    static const pf::Array& group(const pf::Dictionary& history, const char* name) { return *history.at(name).array(); }
    static app::NAUserDataStorer& storer() { return app::NAUserDataStorer::gUserDataStorer(); }
    // The history requests the service received (the launched application may ask for the
    // station list on its own).
    std::size_t measureRequests() {
        std::size_t count = 0;
        for (const std::string& path : world_.paths()) count += path == StationService::kMeasurePath ? 1 : 0;
        return count;
    }
    // Switches the fixture service's host on or off and lets the run loop go idle, so that whoever
    // listens for reachability has heard of the change before the test goes on.
    static void setNetwork(pf::Reachability::Status status) {
        pf::ReachabilitySimulator::current()->setStatus("127.0.0.1", status);
        pf::RunLoop::main().runUntilIdle();
    }

    // Members are destroyed in reverse order: the loader goes first, then the listener and the
    // launched application, and the world they depend on goes last.
    stationtest::StationWorld world_;
    // Optional because the application may be launched only after SetUp has signed in and changed
    // the settings.
    std::optional<stationtest::LaunchedApp> launched_;
    std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
    std::shared_ptr<HistoryDataReceiver> loader_;
};

TEST_F(HistoryDataReceiverTest, OneRequestPerModuleAndOneHistoryOfAllFive) {
    load();
    // The requests travel side by side: found by module.
    std::map<std::string, pf::Dictionary> sent;
    // Keyed by module, a repeated request would overwrite its twin, so the size checked below is
    // the number of different modules asked for. The main station's request carries no module_id
    // and is filed under "main".
    for (const auto& request : world_.service().requests()) {
        if (request.path != StationService::kMeasurePath) continue;
        const pf::Value* module = pf::find(request.parameters, "module_id");
        sent[module ? module->stringValue().value_or("?") : "main"] = request.parameters;
    }
    ASSERT_EQ(sent.size(), 5u);
    const pf::Dictionary& main = sent["main"];
    EXPECT_FALSE(main.contains("module_id"));
    EXPECT_EQ(main.at("type").stringValue(), "Temperature,Humidity,Pressure,CO2,Noise");
    EXPECT_EQ(main.at("scale").stringValue(), "3hours");
    // 2024-03-06 00:00 in Potsdam (UTC+1).
    EXPECT_EQ(main.at("date_begin").stringValue(), "1709679600");
    EXPECT_EQ(sent[StationFixture::kPotsdamIndoor].at("type").stringValue(), "Temperature,Humidity,CO2");
    EXPECT_EQ(sent[StationFixture::kPotsdamOutdoor].at("type").stringValue(), "Temperature,Humidity");
    EXPECT_EQ(sent[StationFixture::kPotsdamRain].at("type").stringValue(), "sum_rain");
    EXPECT_EQ(sent[StationFixture::kPotsdamWind].at("type").stringValue(), "WindStrength,GustStrength");

    // Five answers lead to a single delegate call, made with the complete history.
    ASSERT_EQ(listener_->updated.size(), 1u);
    const pf::Dictionary& history = listener_->updated[0].second;
    const pf::Array& indoor = group(history, "indoor");
    // The main station comes first in the indoor group, followed by its additional indoor module.
    ASSERT_EQ(indoor.size(), 2u);
    EXPECT_EQ(indoor[0]["deviceId"], pf::Value(StationFixture::kPotsdamStation));
    EXPECT_EQ(indoor[0]["name"], pf::Value("Living Room"));
    // The fields are positions in the main station's type list: Temperature is 0, Humidity 1 and
    // CO2 3. Pressure, at 2, is missing because the indoor module was not asked for it.
    EXPECT_EQ(indoor[1]["fields"], pf::Value(pf::Array{pf::Value(0), pf::Value(1), pf::Value(3)}));
    EXPECT_EQ(group(history, "outdoor").size(), 1u);
    EXPECT_EQ(group(history, "rainGauge")[0]["name"], pf::Value("Rain Gauge"));
    EXPECT_EQ(group(history, "rainGauge")[0]["fields"], pf::Value(pf::Array{pf::Value(8)}));
    EXPECT_TRUE(group(history, "windGauge")[0]["measures"].array());
    // Exact equality needs the test clock to stand still between the end of the load and this
    // line.
    EXPECT_EQ(history.at("date").dateValue(), pf::Date::now());

    // Rows up to now in two blocks, each closed by a gap row; the fixture's null reads -9999.
    const pf::Array& rows = *indoor[0]["measures"].array();
    std::size_t gaps = 0;
    bool missing = false;
    for (const pf::Value& row : rows) {
        // A gap row holds nothing but its timestamp, so a size of one tells it from a row with
        // measures.
        if (row.dictionary()->size() == 1) ++gaps;
        for (const auto& [key, value] : *row.dictionary())
            if (key != HistoryMeasures::kTimestampKey && value == pf::Value(-9999)) missing = true;
    }
    EXPECT_EQ(gaps, 2u);
    EXPECT_TRUE(missing);
    // The last row is a gap row stamped one second after the last measurement, hence the extra
    // second.
    EXPECT_LE(rows.back()[HistoryMeasures::kTimestampKey].integerValue().value_or(0),
              static_cast<std::int64_t>(stationtest::kMarch20) + 1);

    // Kept for the current device, and shown at once by the next loader without a reload.
    const pf::Value stored = app::NAUserDataStorer::gUserDataStorer().getUserDataForKey("deviceHistoryData");
    ASSERT_TRUE(stored.dictionary());
    EXPECT_EQ(stored.dictionary()->size(), history.size());
    world_.service().clearRequests();
    auto next = HistoryDataReceiver::initWithDeviceId(StationFixture::kPotsdamStation);
    const auto shown = next->historyDataForCurrentDevice();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->at("date").dateValue(), history.at("date").dateValue());
    // The stored history is zero seconds old, well within the reload interval, so showing it
    // starts no request.
    EXPECT_TRUE(next->requests().empty());

    // A loader for another station drops the stored history.
    auto other = HistoryDataReceiver::initWithDeviceId(StationFixture::kHamburgStation);
    EXPECT_FALSE(other->historyDataForCurrentDevice());
}

TEST_F(HistoryDataReceiverTest, AFailingModuleKeepsItsPlaceholderAndTheLoadStillEnds) {
    // A module the service does not know is answered with code 9.
    auto& devices = app::NADeviceList::gDeviceList();
    // The nested containers are copied out level by level, so the edited copies have to be put
    // back from the innermost outwards: modules into the station, station into the list, list into
    // the body. Without the final setValue the device list would not change.
    pf::Dictionary body = *devices.data();
    pf::Array stations = *body["devices"].array();
    pf::Dictionary potsdam = *stations[0].dictionary();
    pf::Array modules = *potsdam["modules"].array();
    // NAModule4 is the type of an additional indoor module, which is why the cellar turns up as
    // the third entry of the indoor group.
    modules.emplace_back(
        pf::Dictionary{{"_id", pf::Value(kCellar)}, {"type", pf::Value("NAModule4")}, {"module_name", pf::Value("Cellar")}});
    potsdam["modules"] = pf::Value(std::move(modules));
    stations[0] = pf::Value(std::move(potsdam));
    body["devices"] = pf::Value(std::move(stations));
    devices.setValue(pf::Value(std::move(body)));
    load();
    // The failure is reported under the id of the station that was loaded, not under that of the
    // failing module.
    EXPECT_EQ(listener_->failed, (std::vector<std::string>{StationFixture::kPotsdamStation}));
    ASSERT_EQ(listener_->updated.size(), 1u);
    const pf::Array& indoor = group(listener_->updated[0].second, "indoor");
    ASSERT_EQ(indoor.size(), 3u);
    EXPECT_TRUE(indoor[0]["measures"].array());
    EXPECT_TRUE(indoor[1]["measures"].array());
    // The placeholder carries only the id. Name, fields and measures are added by a successful
    // answer.
    EXPECT_EQ(indoor[2], pf::Value(pf::Dictionary{{"deviceId", pf::Value(kCellar)}}));

    // A second load while one runs asks only for what is not running.
    world_.service().clearRequests();
    // The run loop does not turn between the two loads, so the requests of the first are still
    // open when the second starts.
    loader_->loadHistoryDataForDevice(StationFixture::kPotsdamStation);
    const std::size_t running = loader_->requests().size();
    loader_->loadHistoryDataForDevice(StationFixture::kPotsdamStation);
    EXPECT_EQ(loader_->requests().size(), running);
    world_.runUntil([&] { return loader_->requests().empty(); });
    world_.settle();
    // Six is one request each for the five known modules and the cellar; a second full round would
    // make it twelve.
    EXPECT_EQ(measureRequests(), 6u);
}

TEST_F(HistoryDataReceiverTest, TheShownHistoryReloadsWhenMissingUndatedOrOlderThanFiveMinutes) {
    struct Case {
        const char* name;
        // Without an age the stored history gets no date entry at all.
        std::optional<double> age;  // seconds since the stored history was finished
        bool stored;
        bool online;
        bool reloads;
    };
    // The limit is 300 seconds: 299 is still fresh and 301 is too old. Being offline suppresses
    // the reload whatever the age, but a stored history is still shown.
    const Case cases[] = {
        {"299 s old", 299, true, true, false},
        {"301 s old", 301, true, true, true},
        {"undated", std::nullopt, true, true, true},
        {"missing", std::nullopt, false, true, true},
        {"offline, 301 s old", 301, true, false, false},
        {"offline, missing", std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::Dictionary kept{{"indoor", pf::Value(pf::Array{pf::Value(pf::Dictionary{
                                           {"deviceId", pf::Value(StationFixture::kPotsdamStation)}})})}};
        if (c.age) kept["date"] = pf::Value(pf::Date::now().dateByAddingTimeInterval(-*c.age));
        // A loader for another station drops the stored history, so the current device is set to
        // the one the loader below is made for.
        storer().storeData(pf::Value(StationFixture::kPotsdamStation), app::NAUserDataStorer::kCurrentDeviceKey);
        if (c.stored) {
            storer().storeData(pf::Value(kept), app::NAUserDataStorer::kDeviceHistoryKey);
        } else {
            storer().removeUserDataForKey(app::NAUserDataStorer::kDeviceHistoryKey);
        }
        setNetwork(c.online ? pf::Reachability::Status::Reachable : pf::Reachability::Status::NotReachable);
        world_.service().clearRequests();

        auto loader = HistoryDataReceiver::initWithDeviceId(StationFixture::kPotsdamStation);
        // This loader was given no delegate, and the reload has to run through without one.
        const auto shown = loader->historyDataForCurrentDevice();
        EXPECT_EQ(shown, c.stored ? std::optional<pf::Dictionary>(kept) : std::nullopt);
        // Checked before the run loop turns: the requests are started inside
        // historyDataForCurrentDevice, which returns the old history without waiting for them.
        EXPECT_EQ(loader->requests().size(), c.reloads ? 5u : 0u);
        world_.runUntil([&] { return loader->requests().empty(); });
        world_.settle();
        EXPECT_EQ(measureRequests(), c.reloads ? 5u : 0u);
        setNetwork(pf::Reachability::Status::Reachable);
    }
}

// First stores a good history, then makes a load fail before anything is sent, in two ways: by
// losing the host and by clearing its setting.
TEST_F(HistoryDataReceiverTest, ALoadWhoseRequestsFailAtOnceEndsOnceAndKeepsTheStoredHistory) {
    load();
    ASSERT_EQ(listener_->updated.size(), 1u);
    struct Case {
        const char* name;
        std::function<void()> cut;
        std::function<void()> mend;
    };
    const Case cases[] = {
        {"API host unreachable", [] { setNetwork(pf::Reachability::Status::NotReachable); },
         [] { setNetwork(pf::Reachability::Status::Reachable); }},
        {"station settings unset",
         [this] {
             // Signing out comes first, while the settings still name the service; mend restores
             // the settings before it signs in again.
             app::NAAPI::gUserAPI().logout();
             world_.makeStore([](app::AppSettings& settings) { settings.stationAPIHost.clear(); });
         },
         [this] {
             world_.makeStore();
             ASSERT_TRUE(world_.signIn());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pf::Value kept = storer().getUserDataForKey(app::NAUserDataStorer::kDeviceHistoryKey);
        ASSERT_TRUE(kept.dictionary());
        // The reload at the end of each case renews the history, so it has to be aged past the
        // interval again for the next one.
        world_.env.clock().advance(HistoryDataReceiver::kReloadInterval + 1);
        listener_->updated.clear();
        listener_->failed.clear();
        c.cut();
        world_.service().clearRequests();
        loader_->loadHistoryDataForDevice(StationFixture::kPotsdamStation);
        pf::RunLoop::main().runUntilIdle();
        // Every module failed and was told; nothing arrived, so nothing replaces the kept history.
        EXPECT_EQ(listener_->failed.size(), 5u);
        EXPECT_TRUE(listener_->updated.empty());
        EXPECT_TRUE(loader_->requests().empty());
        EXPECT_EQ(measureRequests(), 0u);
        // The comparison includes the date. Had the failed load renewed it, the history would
        // count as fresh and the next showing would not reload.
        EXPECT_EQ(storer().getUserDataForKey(app::NAUserDataStorer::kDeviceHistoryKey), kept);

        // Still old: the next showing, online and signed in again, reloads.
        c.mend();
        world_.service().clearRequests();
        const auto shown = loader_->historyDataForCurrentDevice();
        ASSERT_TRUE(shown);
        // The old history is handed out while its replacement is still being fetched.
        EXPECT_EQ(shown->at("date").dateValue(), kept["date"].dateValue());
        EXPECT_EQ(loader_->requests().size(), 5u);
        world_.runUntil([&] { return loader_->requests().empty(); });
        world_.settle();
        ASSERT_EQ(listener_->updated.size(), 1u);
        EXPECT_EQ(listener_->updated[0].second.at("date").dateValue(), pf::Date::now());
    }
}

// The operations belong to the shared API object and not to the loader, so the loader has to
// cancel them when it goes. Cancelling is not reported as a failure: the listener hears nothing.
TEST_F(HistoryDataReceiverTest, ReleasingTheLoaderCancelsItsRequests) {
    loader_->loadHistoryDataForDevice(StationFixture::kPotsdamStation);
    EXPECT_EQ(app::NAAPI::gUserAPI().onGoingOperations().size(), 5u);
    loader_.reset();
    EXPECT_TRUE(app::NAAPI::gUserAPI().onGoingOperations().empty());
    world_.settle();
    EXPECT_TRUE(listener_->updated.empty());
    EXPECT_TRUE(listener_->failed.empty());
}

// Rows start at beg_time and follow step_time apart, and a gap row comes one second after the
// last. The first block gives 1000, 11800 and the gap 11801. The second has a single row and needs
// no step. The third has no numeric start and is left out whole.
TEST(HistoryMeasuresTest, BlocksBecomeRowsWithAGapAfterEach) {
    const auto body = pf::JSON::parse(R"([
        {"beg_time": 1000, "step_time": 10800, "value": [[1.5, 40], [null, 41]]},
        {"beg_time": 50000, "value": [[2, 42]]},
        {"beg_time": "x", "value": [[3, 43]]},
        {"beg_time": 90000, "step_time": 10800, "value": [[4], [5, "n"]]}
    ])");
    const auto rows = HistoryMeasures::parseMeasures(*body, HistoryMeasures::kOutdoor);
    ASSERT_TRUE(rows);
    std::vector<std::int64_t> times;
    for (const pf::Value& row : *rows) times.push_back(*row[HistoryMeasures::kTimestampKey].integerValue());
    EXPECT_EQ(times, (std::vector<std::int64_t>{1000, 11800, 11801, 50000, 50001, 90000, 100800, 100801}));
    EXPECT_EQ((*rows)[0]["a"], pf::Value(1.5));
    EXPECT_EQ((*rows)[0]["b"], pf::Value(40));
    EXPECT_EQ((*rows)[1]["a"], pf::Value(-9999));
    EXPECT_EQ((*rows)[5]["b"], pf::Value(-9999));  // a later short row
    EXPECT_EQ((*rows)[6]["b"], pf::Value(-9999));  // a text where a number belongs

    // Where nothing can be used there is no result at all, not an empty list. The last text has
    // three values in a row, while an outdoor module delivers two.
    for (const char* wrong : {R"({})", R"([])", R"([7])", R"([{"value": 1}])", R"([{"beg_time": 1, "value": [[1, 2, 3]]}])"})
        EXPECT_FALSE(HistoryMeasures::parseMeasures(*pf::JSON::parse(wrong), HistoryMeasures::kOutdoor)) << wrong;
    // The two names differ on purpose of use: typeName is what a request asks for, rowKey is the
    // key of the value in a parsed row.
    EXPECT_EQ(HistoryMeasures::rowKey(8), "sum_rain_1");
    EXPECT_EQ(HistoryMeasures::typeName(8), "sum_rain");
}

}  // namespace
