// The radar player's hot paths beside the bare libraries doing the same work to the same result:
// a play tick on cached pictures (the next picture read from the cache and decoded, the title,
// times and slider set, a snapshot of the phone screen) beside libpng decoding the same file and
// Cairo and Pango drawing what the screen shows with it (see BareScreen.h); and one answer of the
// picture-list feed (40 observed and 24 forecast pictures of each radar type, 40 satellite ones)
// parsed and written into the mapping database beside expat reading the same bytes and SQLite
// writing the same rows in one transaction. Ours and bare alternate within each iteration, and
// each reports the ratio to the bare side with its goal.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <expat.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/maps/player/PicParseOperation.h"
#include "Veltrano/maps/player/PlayerScreens.h"
#include "Veltrano/maps/player/PlayerViewController.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/meteodb/MeteoDB.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "bench/BarePNGSurface.h"
#include "bench/BareScreen.h"
#include "bench/BenchFolder.h"
#include "bench/ScreenBench.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tools/feed-server/PictureFileGenerator.h"
#include "tools/feed-server/PictureListGenerator.h"

namespace {

using namespace screenbench;
using benchsupport::barePNGSurface;

constexpr double kTickGoal = 1.5;
constexpr double kFeedGoal = 1.5;
constexpr int kObserved = 40;
constexpr int kForecast = 24;

// This thread's processor seconds: the feed's writes wait for the disk, which wall time counts
// and a shared machine's disk makes uneven, so the feed also reports the ratio of these.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A sandbox with the central store over Berlin (country 49) and the mapping database.
struct World {
    std::shared_ptr<app::DataStore> store;
    pf::Date now;

    World() {
        pf::RunLoop::main();
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(benchfolder::of("veltrano-player-bench") / "sandbox");
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        now = pf::Date(std::floor(environment.clock().now().timeIntervalSince1970() / tools::PictureListGenerator::kStep) *
                       tools::PictureListGenerator::kStep);
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setInteger(kObserved, "numImg");
        defaults.setInteger(kForecast, "numProgImg");
        store = app::DataStore::create({});
        store->setCityObject(berlin());
        app::ShellAppearance::setupAppearance(nullptr);
        app::PlayerScreens::registerInterface();
        pf::RunLoop::main().runUntilIdle();
    }

    // `count` pictures of `type` every 15 minutes from `first` (seconds from now), written as the
    // feed writes them, their files in the cache.
    void addCached(const std::string& type, int count, double first) {
        vbase::ImageList list;
        for (int i = 0; i < count; ++i) {
            const pf::Date at(now.timeIntervalSince1970() + first + i * tools::PictureListGenerator::kStep);
            auto p = std::make_shared<vbase::ImageDescriptor>();
            p->setName(tools::PictureListGenerator::fileName("49", at));
            p->setArea("49");
            p->setImgtype(type);
            p->setBaseUrl("http://127.0.0.1:9/pics/" + type);
            p->setLoadedWith(49);
            p->setDtg(at);
            const pf::Data png = tools::PictureFileGenerator::png(type, "49", at);
            const fs::path path = *p->filePath();
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            list.images().push_back(p);
        }
        list.writeToDB();
    }
};

World& world() {
    static World made;
    return made;
}

// ---- A play tick ------------------------------------------------------------------------------

// What the screen shows at one tick, gathered before timing: the items, the radar picture among
// them and its file, and the texts that tick changes.
struct Frame {
    std::vector<barescreen::Item> items;
    std::shared_ptr<const pf::Image> radar;
    fs::path file;
    std::vector<std::string> changedTexts;
};

// The player on a phone's screen over 40 observed and 24 forecast radar pictures in the cache, with
// one round of its ticks gathered; made once, as the timed ticks go round again from the first.
struct ShownPlayer {
    std::shared_ptr<app::PlayerViewController> player = std::make_shared<app::PlayerViewController>();
    std::shared_ptr<pf::ui::Window> window;
    std::vector<Frame> frames;

    explicit ShownPlayer(World& w) {
        w.addCached("radar", kObserved, -(kObserved - 1) * tools::PictureListGenerator::kStep);
        w.addCached("progradar", kForecast, tools::PictureListGenerator::kStep);
        player->setStore(w.store);
        window = std::make_shared<pf::ui::Window>(phoneScreen());
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(player));
        window->makeKeyAndVisible();
        for (int i = 0; i < 3; ++i) {
            pf::RunLoop::main().runUntilIdle();
            window->layoutIfNeeded();
        }
        const auto n = pictureCount();
        frames.resize(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t index = player->currentPic() >= n ? 0 : player->currentPic();
            player->moveon();
            window->layoutIfNeeded();
            Frame& frame = frames[static_cast<std::size_t>(index)];
            frame.items = barescreen::gather(*window);
            frame.radar = player->outlets().radarPics->image();
            frame.file = *player->iList()->images()[static_cast<std::size_t>(index)]->filePath();
        }
        barescreen::markChangedTexts(frames);
    }
    std::int64_t pictureCount() const {
        return static_cast<std::int64_t>(player->iList() ? player->iList()->images().size() : 0);
    }
};

void BM_PlayerTick(benchmark::State& state) {
    static ShownPlayer shown(world());
    const auto& player = shown.player;
    const auto& window = shown.window;
    const auto n = shown.pictureCount();
    if (n == 0) {
        state.SkipWithError("the player shows no pictures");
        return;
    }
    const std::vector<Frame>& frames = shown.frames;
    barescreen::Drawer drawer;
    Timings timings;
    std::optional<pf::Image> shot, bareShot;
    for (auto _ : state) {
        const std::int64_t next = player->currentPic() >= n ? 0 : player->currentPic();
        const Frame& frame = frames[static_cast<std::size_t>(next)];
        const Spent ours = spent([&] {
            player->moveon();
            window->layoutIfNeeded();
            shot = pf::ui::snapshot(*window, kScale);
            benchmark::DoNotOptimize(shot);
        });
        const Spent bare = spent([&] {
            for (const auto& key : frame.changedTexts) drawer.forgetLayout(key);
            if (frame.radar) drawer.setSurface(frame.radar, barePNGSurface(frame.file));
            bareShot = drawer.draw(frame.items, {kWidth, kHeight}, kScale);
            benchmark::DoNotOptimize(bareShot);
        });
        state.SetIterationTime(timings.add(ours, bare));
    }
    comparePictures(state, "player-tick", shot, bareShot);
    state.counters["pictures"] = static_cast<double>(n);
    state.counters["bare_items"] = static_cast<double>(frames.front().items.size());
    state.counters["ratio_to_raw"] = timings.ratio();
    state.counters["goal"] = kTickGoal;
}

// ---- The picture-list feed ----------------------------------------------------------------------

constexpr const char* kSections[] = {"radar", "progradar", "precradar", "progprecradar", "satellit"};
constexpr const char* kSatelliteAreas[] = {"eu", "na", "sa", "af", "as", "au"};

struct BarePicture {
    std::string name, area, type, baseUrl;
    double dtg = 0;
    bool dated = false;
};

// The feed read with expat: every "img" of a section, with the section's kind and address; the
// list counts only once "mapfeed" closes.
struct BareFeedReader {
    std::vector<BarePicture> pictures;
    std::string section, baseUrl;
    bool complete = false;

    static double timeOf(const char* text, bool& dated) {
        std::tm tm{};
        int offsetHours = 0, offsetMinutes = 0;
        char sign = '+';
        dated = std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%c%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                            &tm.tm_min, &tm.tm_sec, &sign, &offsetHours, &offsetMinutes) >= 6;
        tm.tm_year -= 1900;
        tm.tm_mon -= 1;
        const double offset = (sign == '-' ? -1 : 1) * (offsetHours * 3600.0 + offsetMinutes * 60.0);
        return static_cast<double>(timegm(&tm)) - offset;
    }

    static void start(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& self = *static_cast<BareFeedReader*>(data);
        for (const char* section : kSections) {
            if (std::strcmp(name, section) != 0) continue;
            self.section = name;
            for (int i = 0; attributes[i]; i += 2)
                if (std::strcmp(attributes[i], "baseurl") == 0) self.baseUrl = attributes[i + 1];
            return;
        }
        if (std::strcmp(name, "img") != 0 || self.section.empty()) return;
        BarePicture picture;
        picture.type = self.section;
        picture.baseUrl = self.baseUrl;
        for (int i = 0; attributes[i]; i += 2) {
            if (std::strcmp(attributes[i], "src") == 0) picture.name = attributes[i + 1];
            else if (std::strcmp(attributes[i], "area") == 0) picture.area = attributes[i + 1];
            else if (std::strcmp(attributes[i], "dtg") == 0) picture.dtg = timeOf(attributes[i + 1], picture.dated);
        }
        self.pictures.push_back(std::move(picture));
    }
    static void end(void* data, const XML_Char* name) {
        if (std::strcmp(name, "mapfeed") == 0) static_cast<BareFeedReader*>(data)->complete = true;
    }

    bool read(const pf::Data& bytes) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, start, end);
        const bool parsed = XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 1) ==
                            XML_STATUS_OK;
        XML_ParserFree(parser);
        return parsed && complete;
    }
};

// The same rows written by SQLite into the same table, in one transaction.
class BareFeedWriter {
public:
    explicit BareFeedWriter(const fs::path& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE into t_data_pics values(?,?,?,?,?,?,?)", -1, &insert_, nullptr);
    }
    ~BareFeedWriter() {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    BareFeedWriter(const BareFeedWriter&) = delete;
    BareFeedWriter& operator=(const BareFeedWriter&) = delete;

    int write(const std::vector<BarePicture>& pictures, std::int64_t country, double now) {
        int written = 0;
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        for (const BarePicture& p : pictures) {
            bool satellite = false;
            for (const char* area : kSatelliteAreas) satellite = satellite || p.area == area;
            if (p.dated) sqlite3_bind_double(insert_, 1, p.dtg);
            else sqlite3_bind_null(insert_, 1);
            sqlite3_bind_text(insert_, 2, p.area.c_str(), static_cast<int>(p.area.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert_, 3, p.type.c_str(), static_cast<int>(p.type.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert_, 4, p.baseUrl.c_str(), static_cast<int>(p.baseUrl.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert_, 5, p.name.c_str(), static_cast<int>(p.name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert_, 6, satellite ? 0 : country);
            sqlite3_bind_double(insert_, 7, now);
            written += sqlite3_step(insert_) == SQLITE_DONE;
            sqlite3_reset(insert_);
        }
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        return written;
    }

    int rows() const {
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db_, "select count(*) from t_data_pics", -1, &count, nullptr);
        const int found = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
        sqlite3_finalize(count);
        return found;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

void BM_PictureFeedParseAndWrite(benchmark::State& state) {
    World& w = world();
    tools::PictureListGenerator::Request request{
        .country = 49, .longitude = 13.4, .latitude = 52.5, .observed = kObserved, .forecast = kForecast, .precipitation = true};
    const std::string text = tools::PictureListGenerator::document(request, "http://127.0.0.1:9/player", w.now);
    const pf::Data bytes(text.begin(), text.end());
    const auto city = berlin();
    // The database made and its picture statement prepared, as the application has them.
    app::PicParseOperation(bytes, city, std::nullopt).main();
    pf::RunLoop::main().runUntilIdle();
    BareFeedWriter writer(vbase::MeteoDB::sharedManager().databasePath());
    std::vector<double> ours, raw, oursCPU, rawCPU;
    std::size_t barePictures = 0;
    int bareWritten = 0;
    for (auto _ : state) {
        const double startCPU = threadSeconds();
        const auto start = Clock::now();
        app::PicParseOperation(bytes, city, std::nullopt).main();
        pf::RunLoop::main().runUntilIdle();
        const auto middle = Clock::now();
        const double middleCPU = threadSeconds();
        BareFeedReader reader;
        if (reader.read(bytes)) bareWritten = writer.write(reader.pictures, 49, pf::Date::now().timeIntervalSince1970());
        barePictures = reader.pictures.size();
        const auto end = Clock::now();
        oursCPU.push_back(middleCPU - startCPU);
        rawCPU.push_back(threadSeconds() - middleCPU);
        ours.push_back(std::chrono::duration<double>(middle - start).count());
        raw.push_back(std::chrono::duration<double>(end - middle).count());
        state.SetIterationTime(ours.back());
    }
    state.counters["pictures"] = static_cast<double>(barePictures);
    state.counters["bare_written"] = bareWritten;
    state.counters["rows"] = writer.rows();
    state.counters["ratio_to_raw"] = median(ours) / median(raw);
    state.counters["cpu_ratio"] = median(oursCPU) / median(rawCPU);
    state.counters["goal"] = kFeedGoal;
}

}  // namespace

// Two rounds of the 64 pictures; the medians leave out the first ticks' one-off work.
BENCHMARK(BM_PlayerTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(128);
BENCHMARK(BM_PictureFeedParseAndWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
