// The photo tagger's two hot paths, each against a bare side doing the same work to the same
// result: composing (the tagger filling its eight overlays from one observation, then drawing the
// photo container with the photo and the shown overlay into its picture at scale 2) against bare Cairo and Pango drawing the
// same texts and pictures over the same photo; and saving the composed picture into the album
// against a bare PNG encode plus the same durable writes: a saved picture is its file and its
// record in the album's index, and a save that kept only the file would lose the album's member
// at the next crash. Goal: each at most 1.5 times its bare side.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Veltrano/media/photos/PHPhotoLibraryVeltrano.h"
#include "Veltrano/media/photos/PhotoOverlayDesigns.h"
#include "Veltrano/media/photos/PhotoOverlayView.h"
#include "Veltrano/media/photos/PhotoTaggerViewController.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "bench/BareDurableWrite.h"
#include "bench/BareScreen.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PhotoLibrarySimulator.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/Screen.h"

namespace {

namespace fs = std::filesystem;
constexpr double kWidth = 375;
constexpr double kHeight = 500;
constexpr double kScale = 2;
constexpr double kGoal = 1.5;

fs::path prepareSandbox(const std::string& name) {
    const auto sandbox = fs::temp_directory_path() / ("veltrano-" + name + "-bench-" + std::to_string(::getpid()));
    fs::remove_all(sandbox);
    fs::create_directories(sandbox);
    auto& environment = pf::Environment::current();
    environment.setSandboxRoot(sandbox);
    environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
    environment.setMainBundleIdentifier("de.orvenna.veltrano");
    pf::RunLoop::main();
    return sandbox;
}

double nanos(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double, std::nano>(elapsed).count();
}

void report(benchmark::State& state, std::chrono::steady_clock::duration ours, std::chrono::steady_clock::duration bare) {
    const double ratio = nanos(ours) / nanos(bare);
    state.counters["ratio_to_raw"] = ratio;
    state.SetLabel(ratio <= kGoal ? "goal: at most 1.5x; met" : "goal: at most 1.5x; MISSED");
}

std::shared_ptr<const pf::Image> photo() {
    const int w = static_cast<int>(kWidth * kScale), h = static_cast<int>(kHeight * kScale);
    pf::Data pixels(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i / 3) % 251 + i % 3 * 40);
    return std::make_shared<pf::Image>(*pf::Image::fromPixels(w, h, pf::Image::PixelLayout::RGB8, static_cast<std::size_t>(w) * 3, pixels));
}

void BM_PhotoCompose(benchmark::State& state) {
    prepareSandbox("photo-compose");
    auto obs = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSObs>(vbase::WeatherStoreModel::kObsEntity);
    obs->setTt(6.0), obs->setTd(2.0), obs->setFf(14.0), obs->setDd(250), obs->setPpp(1013.0), obs->setRrr(0.4);
    obs->setN(4), obs->setWw(0), obs->setSymbol(1400000), obs->setIsDaylight(true);
    auto day = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSDay>(vbase::WeatherStoreModel::kDayEntity);
    day->setSun(5.0);
    const std::vector<std::shared_ptr<vbase::WSDay>> days{day};
    auto location = std::make_shared<vbase::LocationResult>();
    location->setName(std::string("Berlin"));
    location->setTimezone(std::string("Europe/Berlin"));
    const auto picture = photo();

    std::vector<std::shared_ptr<app::PhotoOverlayView>> overlays;
    for (int i = 0; i < app::PhotoOverlayDesigns::kCount; ++i) {
        overlays.push_back(app::PhotoOverlayDesigns::portrait(i));
        overlays.push_back(app::PhotoOverlayDesigns::landscape(i));
    }
    pf::ui::View container(pf::Rect{0, 0, kWidth, kHeight});
    auto photoView = std::make_shared<pf::ui::ImageView>(pf::Rect{0, 0, kWidth, kHeight});
    photoView->setImage(picture);
    container.addSubview(photoView);
    container.addSubview(overlays[2]);
    overlays[2]->setFrame({0, 0, 118, kHeight});
    // The tagger composes at the main screen's scale.
    pf::ui::Screen::mainScreen().setScale(kScale);
    auto tagger = std::make_shared<app::PhotoTaggerViewController>();
    tagger->setLocation(location);
    const auto compose = [&] {
        for (const auto& overlay : overlays) tagger->linkDataTo(*overlay, *obs, days);
        return tagger->createImageFrom(container);
    };
    compose();
    const auto items = barescreen::gather(container);
    barescreen::Drawer drawer;

    std::chrono::steady_clock::duration oursTime{}, bareTime{};
    std::optional<pf::Image> shot, bareShot;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        shot = compose();
        benchmark::DoNotOptimize(shot);
        const auto between = std::chrono::steady_clock::now();
        bareShot = drawer.draw(items, {kWidth, kHeight}, kScale);
        benchmark::DoNotOptimize(bareShot);
        bareTime += std::chrono::steady_clock::now() - between;
        oursTime += between - start;
    }
    barescreen::writePictures("photo-compose", shot, bareShot);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    report(state, oursTime, bareTime);
}
BENCHMARK(BM_PhotoCompose)->Unit(benchmark::kMillisecond);

// The bare album: its pictures' records and members in memory; on disk one file per picture,
// then the index of the records and members, each written durably as the library writes them.
class BareAlbum {
public:
    explicit BareAlbum(fs::path folder) : folder_(std::move(folder)) { fs::create_directories(folder_ / "Assets"); }

    bool add(const pf::Image& picture) {
        const auto png = picture.pngData();
        if (!png) return false;
        Record record{std::to_string(++counter_), picture.width(), picture.height(),
                      std::chrono::system_clock::now().time_since_epoch().count()};
        barefiles::durableWrite(folder_ / "Assets" / (record.id + ".png"), *png);
        records_.push_back(std::move(record));
        barefiles::durableWrite(folder_ / "index", index());
        return true;
    }

private:
    struct Record {
        std::string id;
        int width = 0;
        int height = 0;
        std::int64_t created = 0;
    };

    template <class T>
    static void append(std::vector<std::uint8_t>& out, const T& value) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        out.insert(out.end(), bytes, bytes + sizeof value);
    }
    static void append(std::vector<std::uint8_t>& out, const std::string& text) {
        append(out, static_cast<std::uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }

    // Every record, then the album's title and its members.
    std::vector<std::uint8_t> index() const {
        std::vector<std::uint8_t> bytes;
        for (const Record& record : records_) {
            append(bytes, record.id);
            append(bytes, record.width);
            append(bytes, record.height);
            append(bytes, record.created);
        }
        append(bytes, std::string("Veltrano"));
        for (const Record& record : records_) append(bytes, record.id);
        return bytes;
    }

    fs::path folder_;
    std::vector<Record> records_;
    int counter_ = 0;
};

void BM_PhotoAlbumSave(benchmark::State& state) {
    const fs::path sandbox = prepareSandbox("photo-album-save");
    pf::PhotoLibrarySimulator().setAuthorizationStatus(pf::PhotoAuthorizationStatus::Authorized);
    const auto picture = photo();
    BareAlbum bare(sandbox / "bare");
    std::mutex mutex;
    std::condition_variable answered;
    const auto save = [&] {
        bool done = false, saved = false;
        app::PHPhotoLibraryVeltrano::addNewImage("Veltrano", picture, [&](bool success, pf::Error) {
            const std::lock_guard lock(mutex);
            saved = success;
            done = true;
            answered.notify_one();
        });
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return done; });
        return saved;
    };
    // The first save of each side makes the album and its index; the loop measures the saves after it.
    if (!save() || !bare.add(*picture)) {
        state.SkipWithError("the album refused the picture");
        return;
    }

    std::chrono::steady_clock::duration oursTime{}, bareTime{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!save()) state.SkipWithError("the album refused the picture");
        const auto between = std::chrono::steady_clock::now();
        if (!bare.add(*picture)) state.SkipWithError("the bare album refused the picture");
        bareTime += std::chrono::steady_clock::now() - between;
        oursTime += between - start;
    }
    report(state, oursTime, bareTime);
}
BENCHMARK(BM_PhotoAlbumSave)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
