/*
 * Starts the central store against the feed server and reports on it in separate steps. `start`
 * fills a context and registers it before the store is first used here; printShareText and
 * runMaintenance then work on that same shared store, so they need `start` to have run.
 * Maintenance plants cached pictures, lists the picture folders before and after the clean-up and
 * prints the difference. The palette depends only on the colour table and the picture writer.
 */
#include "tools/host/ShellReport.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <iostream>
#include <set>
#include <utility>
#include <vector>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "Veltrano/maps/player/PictureFeedStarter.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/lifecycle/OVApplicationDelegate.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/shell/maintenance/StoreMaintenance.h"
#include "Veltrano/shell/share/WeatherTextToolsVeltrano.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/graphics/text/AttributedString.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/host/HostTexts.h"
#include "tools/host/MainLoopWait.h"
#include "tools/host/PictureWriter.h"

namespace host {

namespace {

// A missing location, or one without an identifier, prints as "-"; a location lacking only its
// name prints as "? (42)" for identifier 42.
std::string locationLine(const vbase::LocationResult* location) {
    if (!location || !location->uid()) return "-";
    return pf::format("%@ (%@)", location->name().value_or("?"), std::to_string(location->uid()->integerValue()));
}

// Full paths in a set, so that two listings taken at different times can be compared by membership
// and print in a stable order.
std::set<std::string> pictureFiles() {
    std::set<std::string> files;
    for (const auto& folder : app::StoreMaintenance::pictureFolders()) {
        for (const auto& relative : app::StoreMaintenance::filesBelow(folder)) files.insert((folder / relative).string());
    }
    return files;
}

// Cached pictures as a real session leaves them: a fresh radar frame, a forecast frame and one
// from three days ago, so the pass has something to decide on.
void leavePictures() {
    const auto& files = pf::FileManager::defaultManager();
    const pf::Date now = pf::Environment::current().clock().now();
    // The second value is the age in seconds: 3 * 86400 = 259200 puts the last picture three days
    // before the current clock, the other two exactly at it.
    const std::vector<std::pair<std::filesystem::path, double>> pictures{
        {files.documentsDirectory() / "player/radar/frame-now.png", 0},
        {files.documentsDirectory() / "player/progradar/frame-2h.png", 0},
        {files.cachesDirectory() / "player/satellit/frame-3d.png", 3 * 86400},
    };
    for (const auto& [file, age] : pictures) {
        std::filesystem::create_directories(file.parent_path());
        // The unnamed stream is closed at the end of this statement. That has to happen before the
        // date is set, or the write could replace it with the present time.
        std::ofstream(file) << "picture";
        files.setModificationDate(file, now.dateByAddingTimeInterval(-age));
    }
}

// Refers to the colour without copying it, so the colours must outlive the list.
struct Swatch {
    const char* name;
    const pf::Color& colour;
};

// The order here is the order of the rows on the sheet, and the sheet's height follows from the
// number of entries.
std::vector<Swatch> swatches() {
    using app::Colors;
    return {{"tint", Colors::tint()},
            {"header", Colors::header()},
            {"background", Colors::background()},
            {"barTint", Colors::barTint()},
            {"daytime", Colors::daytime()},
            {"nighttime", Colors::nighttime()},
            {"obsDaytime", Colors::obsDaytime()},
            {"obsNighttime", Colors::obsNighttime()},
            {"dayWeekend", Colors::dayWeekend()},
            {"dayNormal", Colors::dayNormal()},
            {"tableSeparator", Colors::tableSeparator()},
            {"popoverBackground", Colors::popoverBackground()},
            {"ovYellow", Colors::ovYellow()},
            {"rain", Colors::rain()},
            {"select", Colors::select()},
            {"midnightBlue", Colors::midnightBlue()},
            {"alertLevel1", Colors::alertLevel1()},
            {"alertLevel2", Colors::alertLevel2()},
            {"alertLevel3", Colors::alertLevel3()},
            {"windThemeLow", Colors::windThemeLow()},
            {"windThemeRed", Colors::windThemeRed()},
            {"windThemeYellow", Colors::windThemeYellow()},
            {"windThemeGreen", Colors::windThemeGreen()},
            {"windThemeMax", Colors::windThemeMax()},
            {"windThemeBorderNormal", Colors::windThemeBorderNormal()},
            {"windThemeBorderDark", Colors::windThemeBorderDark()}};
}

// Keeps to a single line and cuts a long text at its end, so it cannot wrap into the row below.
void label(pf::GraphicsContext& context, const std::string& text, const pf::Rect& box, double size) {
    pf::TextAttributes attributes;
    attributes.font = pf::Font::systemFontOfSize(size);
    attributes.foregroundColor = pf::Color(0.1, 0.1, 0.12);
    pf::TextLayout::Options options;
    options.numberOfLines = 1;
    options.lineBreakMode = pf::LineBreakMode::TruncateTail;
    context.drawText(pf::AttributedString(text, attributes), box, options);
}

// Channels from 0 to 1 are scaled to 255 and rounded: 0.93, 0.94, 0.96 gives "237, 240, 245". Any
// alpha below 1 adds ", clear" without saying how much.
std::string channels(const pf::Color& colour) {
    const auto byte = [](double v) { return std::to_string(static_cast<int>(std::lround(v * 255))); };
    return byte(colour.red()) + ", " + byte(colour.green()) + ", " + byte(colour.blue()) +
           (colour.alpha() < 1 ? ", clear" : "");
}

}  // namespace

// The delegate is created once here and kept by the report, so it lives at least as long as the
// report does.
ShellReport::ShellReport(std::string server, std::filesystem::path out, PictureWriter& pictures, StationClient station)
    : server_(std::move(server)),
      out_(std::move(out)),
      station_(std::move(station)),
      pictureFeeds_(std::make_shared<app::OVApplicationDelegate>()),
      pictures_(pictures) {}

void ShellReport::start(std::ostream& out, const std::shared_ptr<vbase::LocationResult>& location) const {
    app::ShellContext context;
    // The bundle's settings come first because the assignments below replace single hosts in them;
    // loading them later would undo the redirection to the feed server.
    context.settings = app::AppSettings::fromBundle();
    context.settings.contentHost = server_;
    context.settings.warningHost = server_;
    context.settings.weatherHost = server_;
    context.settings.locationIDHost = server_;
    context.settings.mapHost = server_;
    context.settings.pictureFeedHost = server_;
    // The loader and the context receive the same delegate object, so both work with one register
    // of picture requests.
    context.pictureLoader = std::make_shared<app::PictureFeedStarter>(app::OVPicXMLLoad::Setup{pictureFeeds_, server_});
    context.application = pictureFeeds_;
    // The station service sits at the server's root.
    context.settings.stationAPIHost = server_ + "/";
    context.settings.stationClientID = station_.identifier;
    context.settings.stationClientSecret = station_.secret;
    // The webcam service sits at the root too, with the fixture's key.
    context.settings.webcamAPIHost = server_;
    context.settings.webcamImageHost = server_;
    context.settings.webcamPageHost = server_;
    context.settings.webcamAPIKey = tools::FeedServer::kWebcamAPIKey;
    // The context is moved away here, so it has to be complete by this line. The store is asked
    // for only afterwards.
    app::DataStore::registerContext(std::move(context));
    auto& store = app::DataStore::sharedManager();
    out << "\n" << HostTexts::text("Application shell") << "\n";
    out << "  " << HostTexts::format("Settings file: %@", store.writablePath().string()) << "\n";
    // Printed before setCityObject to show what the store came up with by itself; the same line
    // after the call shows the new location.
    out << "  " << HostTexts::format("Location at start: %@", locationLine(store.cityObject().get())) << "\n";
    store.setCityObject(location);
    out << "  " << HostTexts::format("Current location: %@", locationLine(store.cityObject().get())) << "\n";
    // Reads the location back from the shared defaults instead of repeating `location`, so the
    // line shows what was really mirrored. Without shared defaults or without an entry, `mirrored`
    // is null and the line ends in "-".
    const auto mirror = store.sharedDefaults() ? store.sharedDefaults()->dictionaryForKey(app::keys::kSuiteLocation)
                                               : std::nullopt;
    const auto mirrored = mirror ? std::make_shared<vbase::LocationResult>(*mirror) : nullptr;
    out << "  " << HostTexts::format("Group suite location: %@", locationLine(mirrored.get())) << "\n";
    std::string units;
    for (const char* key : app::keys::kUnitKeys) {
        // The separator goes in front of every entry but the first, giving for example "a 0, b 1".
        units += (units.empty() ? "" : ", ") + std::string(key) + " " + std::to_string(store.defaults().integerForKey(key));
    }
    out << "  " << HostTexts::format("Defaults: %@", units) << "\n";
}

bool ShellReport::printShareText(std::ostream& out) const {
    // Expects exactly two items in a fixed order, the text and then the address; std::get throws
    // if an item holds the other type. Any other count is reported as nothing to share.
    const auto items = app::WeatherTextToolsVeltrano::weatherTextForSharingCurrentLocation();
    if (items.size() != 2) {
        out << "  " << HostTexts::text("Share text: nothing to share") << "\n";
        return false;
    }
    out << "  " << HostTexts::format("Share text: %@", std::get<std::string>(items[0])) << "\n";
    out << "  " << HostTexts::format("Shared address: %@", std::get<pf::URL>(items[1]).absoluteString()) << "\n";
    return true;
}

bool ShellReport::runMaintenance(std::ostream& out) const {
    // The pictures must be in place before the first listing, otherwise a deleted one would be
    // missing from `before` and go unreported.
    leavePictures();
    const auto before = pictureFiles();
    auto& store = app::DataStore::sharedManager();
    store.writeSettings();
    // The weather store's clean-up runs on the store's queue once the download session has
    // answered; while it saves, the store answers no hours, so the screens that follow wait for it.
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    // The flag is shared with the callback by value, because the callback may still come after the
    // wait has given up and this method has returned. It is atomic so that it can be set from
    // another thread. The callback's own argument is ignored: the flag says that the clean-up
    // ended, not how.
    store.cleanupDatabase([ended](bool) { *ended = true; });
    const bool cleaned = MainLoopWait::until([ended] { return ended->load(); }, kCleanupSeconds,
                                             "the weather store's clean-up");
    // Runs even when the wait above timed out, and before the second listing, which has to show
    // its effect.
    app::DataStore::cleanupFileSystem();
    const auto after = pictureFiles();
    out << "\n" << HostTexts::text("Maintenance") << "\n";
    // The picture folders are absolute and the output folder may be given relative: both are
    // made absolute, or the relative path between them is empty.
    const auto folder = std::filesystem::absolute(out_).lexically_normal();
    // Only files that have disappeared are listed. The count of kept files is the whole second
    // listing, so it would include a file added in between.
    for (const auto& file : before) {
        if (after.contains(file)) continue;
        // With the output folder "/tmp/out", a file "/tmp/out/data/a.png" is shown as
        // "data/a.png"; one outside the folder would start with "..".
        const auto shown = std::filesystem::absolute(file).lexically_normal().lexically_relative(folder);
        out << "  " << HostTexts::format("deleted %@", shown.string()) << "\n";
    }
    out << "  " << HostTexts::format("kept %@ files", std::to_string(after.size())) << "\n";
    // A timeout makes the result false although the report has been printed; so does a settings
    // file that is not on disk after writeSettings.
    return cleaned && std::filesystem::exists(store.writablePath());
}

bool ShellReport::writePalette(std::ostream& out) const {
    const auto all = swatches();
    constexpr double kWidth = 560, kRow = 34, kTop = 16;
    // The top margin is used again at the bottom: 26 swatches give 16 * 2 + 34 * 26 = 916.
    const double height = kTop * 2 + kRow * static_cast<double>(all.size());
    const auto sheet = pf::ImageRenderer({kWidth, height}, 2, true).image([&](pf::GraphicsContext& context) {
        context.setFillColor({0.93, 0.94, 0.96});
        context.fillRect({0, 0, kWidth, height});
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Row 0 starts at 16 and row 2 at 16 + 34 * 2 = 84. A box is 8 lower than its row,
            // which leaves the gap to the next one.
            const double y = kTop + kRow * static_cast<double>(i);
            // A chequer behind shows the clear colour for what it is.
            context.setFillColor({0.8, 0.8, 0.8});
            context.fillRect({16, y, 96, kRow - 8});
            context.setFillColor({1, 1, 1});
            // Two white quarters of 48 by 13, at opposite corners of the grey 96 by 26 box, make
            // the chequer.
            context.fillRect({16, y, 48, (kRow - 8) / 2});
            context.fillRect({64, y + (kRow - 8) / 2, 48, (kRow - 8) / 2});
            context.setFillColor(all[i].colour);
            // Covers the whole chequer, so an opaque colour hides it and a clear one lets it
            // through. The outline comes last to stay visible on pale colours.
            context.fillRect({16, y, 96, kRow - 8});
            context.setStrokeColor({0.4, 0.4, 0.45});
            context.strokeRectWithWidth({16, y, 96, kRow - 8}, 1);
            // The name's box ends at 128 + 240 = 368, just short of the channels, which start at
            // 370.
            label(context, all[i].name, {128, y + 4, 240, 20}, 14);
            label(context, channels(all[i].colour), {370, y + 4, 180, 20}, 13);
        }
    });
    const auto file = out_ / kPaletteFileName;
    // Without an image there is nothing to write, and no palette line is printed.
    if (!sheet) return false;
    pictures_.write(*sheet, file);
    out << "\n" << HostTexts::format("Palette: %@", file.string()) << "\n";
    return true;
}

}  // namespace host
