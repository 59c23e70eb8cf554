// The station data layer on the feed server's station service: a sign-in with the fixture
// account plus the station list's sync (its two records written), and the five-module history
// of the Potsdam station (its rows kept). The bare side makes the same requests with libcurl on
// one reused connection (the same bodies and the same offered encodings, so that the server
// answers both alike), reads the answers with nlohmann-json into rows of its own and writes the
// records with a synced, renamed file. Both sides are timed in each iteration; the ratio is
// printed with its goal.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/station/api/NAAPI.h"
#include "Veltrano/station/history/HistoryDataReceiver.h"
#include "Veltrano/station/history/HistoryDataReceiverDelegate.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "Veltrano/station/records/NAUser.h"
#include "Veltrano/station/sync/SyncAssistant.h"
#include "Veltrano/station/sync/SyncAssistantDelegate.h"
#include "bench/BareDurableWrite.h"
#include "bench/BenchFolder.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/StationFixture.h"
#include "tools/feed-server/StationService.h"

namespace {

// The highest ratio of our time to the bare time that still counts as met. It only picks the label
// in `report`, so a miss does not fail the run.
constexpr double kGoal = 1.5;
using Clock = std::chrono::steady_clock;

// The server is declared before the store, so it is already built when the constructor body asks
// it for its address and client credentials, and it is destroyed after the store that was set up
// with them.
struct World {
    tools::FeedServer server;
    std::shared_ptr<app::DataStore> store;
    World() {
        const auto& folder = benchfolder::of("veltrano-station-bench");
        pf::Environment::current().setSandboxRoot(folder);
        pf::Environment::current().setResourceRoot(VELTRANO_RESOURCE_ROOT);
        pf::Environment::current().setMainBundleIdentifier("de.orvenna.veltrano");
        pf::RunLoop::main();
        app::ShellContext context;
        // The host setting ends in a slash. `BareClient` takes the same base without one, because
        // its paths begin with it.
        context.settings.stationAPIHost = server.baseURL() + "/";
        context.settings.stationClientID = server.stationService().clientID();
        context.settings.stationClientSecret = server.stationService().clientSecret();
        store = app::DataStore::create(context);
    }
    tools::StationService& service() { return server.stationService(); }
};

// Built at the first call and then shared by both benchmarks, so the server, the store and the
// signed-in state carry over from one to the other.
World& world() {
    static World made;
    return made;
}

// ---- The bare side ----------------------------------------------------------------------

class BareClient {
public:
    // One handle serves every post of a client. libcurl keeps the connection with the handle, so a
    // new client per request would add a connect to each bare time.
    explicit BareClient(std::string base) : base_(std::move(base)), curl_(curl_easy_init()) {}
    ~BareClient() { curl_easy_cleanup(curl_); }

    // Posts `body` and returns the parsed answer. Options stay set on the handle between calls, so
    // each call sets anew those that point at its own locals: the headers, the body and `answer`.
    nlohmann::json post(const std::string& path, const std::string& body, const char* type) {
        std::string answer;
        curl_slist* headers = curl_slist_append(nullptr, (std::string("Content-Type: ") + type).c_str());
        curl_easy_setopt(curl_, CURLOPT_URL, (base_ + path).c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
        // libcurl keeps this pointer and does not copy the text, so `body` has to live until the
        // transfer has ended. The size goes in as a long because the option is read from variadic
        // arguments.
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        // Offers the encodings ours offers, so the server answers both sides alike.
        curl_easy_setopt(curl_, CURLOPT_ACCEPT_ENCODING, "");
        // The plus turns the lambda into a plain function pointer, which a variadic call needs.
        // libcurl may deliver an answer in several pieces, hence the append; returning any count
        // other than the one delivered would abort the transfer.
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
            static_cast<std::string*>(out)->append(data, size * count);
            return size * count;
        });
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &answer);
        curl_easy_perform(curl_);
        // The list is only lent to the handle, so it is freed after the transfer and not before.
        curl_slist_free_all(headers);
        // With exceptions switched off, text that is not JSON gives a discarded value instead of a
        // throw.
        return nlohmann::json::parse(answer, nullptr, false);
    }
    // Percent-encodes a value for the form body, where a bare & or = inside a credential would
    // split the field. The text is copied out before libcurl's buffer is freed.
    std::string escape(const std::string& text) {
        char* escaped = curl_easy_escape(curl_, text.c_str(), static_cast<int>(text.size()));
        std::string result(escaped);
        curl_free(escaped);
        return result;
    }

private:
    std::string base_;
    CURL* curl_;
};

// One measurement time with its values in the order of the requested types. A row without values
// closes a block.
struct Row {
    std::int64_t time;
    std::vector<double> values;
};

std::vector<std::uint8_t> bytesOf(const nlohmann::json& value) {
    const std::string text = value.dump();
    return {text.begin(), text.end()};
}

// The token request is form-encoded, the station request JSON. The user part of the answer goes to
// one record and the whole body to the other, and the token is returned so that `bareHistory` can
// use it without a new sign-in.
std::string bareSignInAndSync(BareClient& client, tools::StationService& service, const std::filesystem::path& folder) {
    const auto grant = client.post("/oauth2/token",
                                   "client_id=" + client.escape(service.clientID()) +
                                       "&client_secret=" + client.escape(service.clientSecret()) +
                                       "&grant_type=password&password=" + client.escape(service.accountPassword()) +
                                       "&scope=read_station&username=" + client.escape(service.accountMail()),
                                   "application/x-www-form-urlencoded");
    const std::string token = grant.value("access_token", "");
    const auto answer = client.post("/api/getstationsdata", nlohmann::json{{"access_token", token}}.dump(2), "application/json");
    const auto& body = answer["body"];
    barefiles::durableWrite(folder / "bare-user.json", bytesOf(body["user"]));
    barefiles::durableWrite(folder / "bare-devices.json", bytesOf(body));
    return token;
}

// Makes one request per module, one after the other, then writes all rows as one record. Returns
// the number of modules asked for, 5, and not the number of rows.
std::size_t bareHistory(BareClient& client, const std::string& token, const std::filesystem::path& folder) {
    struct Module {
        const char* id;
        const char* types;
    };
    // The null id stands for the station itself, whose request carries only `device_id`; the
    // others add `module_id`.
    const Module modules[] = {{nullptr, "Temperature,Humidity,Pressure,CO2,Noise"},
                              {tools::StationFixture::kPotsdamIndoor, "Temperature,Humidity,CO2"},
                              {tools::StationFixture::kPotsdamOutdoor, "Temperature,Humidity"},
                              {tools::StationFixture::kPotsdamRain, "sum_rain"},
                              {tools::StationFixture::kPotsdamWind, "WindStrength,GustStrength"}};
    // The span starts 14 days back, 14 * 86400 = 1209600 seconds before now, and is sent rounded
    // to whole seconds.
    const double begin = pf::Date::now().timeIntervalSince1970() - 14 * 86400.0;
    std::vector<std::vector<Row>> history;
    for (const Module& module : modules) {
        nlohmann::json parameters{{"access_token", token}, {"device_id", tools::StationFixture::kPotsdamStation},
                                  {"type", module.types}, {"scale", "3hours"}, {"date_begin", std::to_string(std::llround(begin))}};
        if (module.id) parameters["module_id"] = module.id;
        const auto answer = client.post("/api/getmeasure", parameters.dump(2), "application/json");
        std::vector<Row> rows;
        for (const auto& block : answer["body"]) {
            const std::int64_t start = block.value("beg_time", std::int64_t{0});
            const std::int64_t step = block.value("step_time", std::int64_t{0});
            std::int64_t i = 0;
            for (const auto& values : block["value"]) {
                // A block gives only its start and step, so times are counted up: start 1000 and
                // step 10800 give 1000, 11800, 22600.
                Row row{start + i++ * step, {}};
                // A value that is not a number, such as null, becomes -9999, so the later values
                // of the row keep their positions.
                for (const auto& value : values) row.values.push_back(value.is_number() ? value.get<double>() : -9999);
                rows.push_back(std::move(row));
            }
            // Ends each block with an empty row one second after the last one, 22601 after 22600,
            // so that a gap between blocks stays visible. If no row exists yet, the block's own
            // start is used.
            rows.push_back({rows.empty() ? start : rows.back().time + 1, {}});
        }
        history.push_back(std::move(rows));
    }
    nlohmann::json stored = nlohmann::json::array();
    for (const auto& rows : history) {
        nlohmann::json list = nlohmann::json::array();
        for (const Row& row : rows) list.push_back({{"t", row.time}, {"v", row.values}});
        stored.push_back(std::move(list));
    }
    barefiles::durableWrite(folder / "bare-history.json", bytesOf(stored));
    return history.size();
}

// ---- Ours --------------------------------------------------------------------------------

class SyncEnd : public app::SyncAssistantDelegate {
public:
    // Success and failure both end the wait in `oursSignInAndSync`.
    void syncDidComplete() override { done = true; }
    void syncDidFail(int) override { done = true; }
    bool done = false;
};

// `size` doubles as the signal: it stays 0 until a history with at least one entry arrives, which
// is what `oursHistory` waits for.
class HistoryEnd : public app::HistoryDataReceiverDelegate {
public:
    void historyDataWasUpdatedForDevice(const std::string&, const pf::Dictionary& history) override { size = history.size(); }
    void historyDataUpdateFailedForDevice(const std::string&) override {}
    std::size_t size = 0;
};

// Logs out first because the API object is shared and would still be signed in from the previous
// round. The sync starts only once the sign-in has left its running state, and `end` and
// `assistant` are held until the sync reports back.
void oursSignInAndSync(World& w) {
    auto& api = app::NAAPI::gUserAPI();
    api.logout();
    api.loginWithId(w.service().accountMail(), w.service().accountPassword());
    pf::RunLoop::main().runUntil([&api] { return api.state() != app::NAAPI::kSigningIn; });
    auto end = std::make_shared<SyncEnd>();
    auto assistant = app::SyncAssistant::syncAssistantLaunchedWithDelegate(end);
    pf::RunLoop::main().runUntil([&end] { return end->done; });
}

// Needs a signed-in account, which `BM_StationHistory` sees to before its loop. The delegate is
// set before the load starts, so no result can come too early for it.
std::size_t oursHistory() {
    auto end = std::make_shared<HistoryEnd>();
    auto loader = app::HistoryDataReceiver::initWithDeviceId(tools::StationFixture::kPotsdamStation);
    loader->setDelegate(end);
    loader->loadHistoryDataForDevice(tools::StationFixture::kPotsdamStation);
    pf::RunLoop::main().runUntil([&end] { return end->size > 0; });
    return end->size;
}

double nanos(Clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

// Call it after the loop, when the iteration count is complete. The count cancels out of the
// ratio: 3 ms against 2 ms gives 1.5, which is still met.
void report(benchmark::State& state, Clock::duration ours, Clock::duration bare) {
    const double ratio = nanos(ours, state.iterations()) / nanos(bare, state.iterations());
    state.counters["ratio_to_raw"] = ratio;
    state.counters["bare_us"] = nanos(bare, state.iterations()) / 1000;
    state.SetLabel(ratio <= kGoal ? "goal <= 1.5x: met" : "goal <= 1.5x: missed");
}

// The library's own clock covers our side alone, since the bare side runs while it is paused and
// is timed by hand. Clearing the server's requests falls outside both measurements. The bare
// client connects at its first post, so that cost lies in the first bare round.
void BM_StationSignInAndSync(benchmark::State& state) {
    World& w = world();
    BareClient bare(w.server.baseURL());
    const auto& folder = benchfolder::of("veltrano-station-bench");
    Clock::duration ours{}, bareTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        oursSignInAndSync(w);
        const auto between = Clock::now();
        state.PauseTiming();
        const auto bareStart = Clock::now();
        benchmark::DoNotOptimize(bareSignInAndSync(bare, w.service(), folder));
        bareTime += Clock::now() - bareStart;
        w.service().clearRequests();
        state.ResumeTiming();
        ours += between - start;
    }
    report(state, ours, bareTime);
}

// Both sides sign in before the loop, so only the history is timed. The bare sign-in also opens
// the connection that the timed requests then reuse.
void BM_StationHistory(benchmark::State& state) {
    World& w = world();
    oursSignInAndSync(w);
    BareClient bare(w.server.baseURL());
    const auto& folder = benchfolder::of("veltrano-station-bench");
    const std::string token = bareSignInAndSync(bare, w.service(), folder);
    Clock::duration ours{}, bareTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(oursHistory());
        const auto between = Clock::now();
        state.PauseTiming();
        const auto bareStart = Clock::now();
        benchmark::DoNotOptimize(bareHistory(bare, token, folder));
        bareTime += Clock::now() - bareStart;
        w.service().clearRequests();
        state.ResumeTiming();
        ours += between - start;
    }
    report(state, ours, bareTime);
}

}  // namespace

// No iteration count is fixed, so the library may call the function several times with growing
// counts. The code before its loop then runs again, while `world()` stays the same.
BENCHMARK(BM_StationSignInAndSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StationHistory)->Unit(benchmark::kMillisecond);
