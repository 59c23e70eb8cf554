#include "tools/widget-host/WidgetHost.h"

#include <array>
#include <iostream>
#include <memory>
#include <string_view>

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "SkyglassWidgetExtension/presentation/provider/SkyglassBundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/location/GeocoderSimulator.h"
#include "platform/location/LocationSimulator.h"
#include "platform/widgetui/ViewLayout.h"
#include "platform/widgetui/ViewRenderer.h"
#include "platform/widgetui/ViewTreeDump.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/Gazetteer.h"
#include "tools/widget-host/NetworkFailures.h"

namespace widgethost {

namespace {

constexpr double kScale = 2;
// What the host writes into its gallery: each entry's picture and view tree.
constexpr std::array<std::string_view, 2> kWrittenExtensions{".png", ".json"};

pf::Placemark placemarkOf(const tools::GazetteerPlace& place) {
    return pf::Placemark{place.name,        place.name,
                         std::nullopt,      place.province.empty() ? std::nullopt : std::optional(place.province),
                         place.countryName, place.countryCode,
                         pf::Location(pf::LocationCoordinate2D{place.latitude, place.longitude}, 50)};
}

std::optional<widget::SearchLocationIntent> configuration(const WidgetHostOptions& options) {
    widget::SearchLocationIntent intent;
    if (options.place) {
        for (const auto& place : tools::Gazetteer::places()) {
            if (place.name == *options.place) {
                intent.setLocation(placemarkOf(place));
                return intent;
            }
        }
        std::cerr << "widget-host: no gazetteer place is named " << *options.place << "\n";
        return std::nullopt;
    }
    if (options.intent) {
        pf::Error error;
        // A folder or a missing file is a read error of its own, not an archive that holds nothing.
        const std::optional<pf::Data> bytes = pf::FileManager::defaultManager().readFile(*options.intent, &error);
        if (!bytes) {
            std::cerr << "widget-host: cannot read the intent: " << error.localizedDescription() << "\n";
            return std::nullopt;
        }
        auto decoded = widget::SearchLocationIntent::unarchived(*bytes, &error);
        if (!decoded) {
            std::cerr << "widget-host: " << *options.intent << " holds no location intent: " << error.localizedDescription() << "\n";
            return std::nullopt;
        }
        return decoded;
    }
    return intent;
}

// Makes `folder` with its parents; false, with the reason on standard error, when it cannot be.
bool madeFolder(const std::filesystem::path& folder) {
    const pf::Error error = pf::FileManager::defaultManager().createDirectory(folder, true);
    if (error) std::cerr << "widget-host: cannot use the output folder: " << error.localizedDescription() << "\n";
    return !error;
}

bool setUpDevice(const WidgetHostOptions& options) {
    std::vector<pf::Placemark> places;
    for (const auto& place : tools::Gazetteer::places()) places.push_back(placemarkOf(place));
    pf::GeocoderSimulator::current()->setPlaces(std::move(places));
    auto device = pf::LocationSimulator::current();
    device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    if (!options.device) return true;
    const pf::Location fix(pf::LocationCoordinate2D{options.device->first, options.device->second}, 34, 65, 10,
                           pf::Date::now());
    if (const pf::Error refused = device->deliverLocations({fix})) {
        std::cerr << "widget-host: the device refused the fix: " << refused.localizedDescription() << "\n";
        return false;
    }
    pf::RunLoop::main().runUntilIdle();
    return true;
}

// Writes one entry of a widget, drawn by its configuration's entry view, as PNG and JSON. Each
// file is written beside and renamed over the last one, so a host ended on the way leaves that
// one or the new one, never a part. False, with the reason on standard error, when a file of it
// could not be written.
bool write(const std::filesystem::path& folder, const widget::WidgetConfiguration& configuration, const std::string& name,
           const widget::Entry& entry) {
    const pf::ViewPtr body = configuration.content(entry);
    const auto laid = pf::ViewLayout::layOut(body, {pf::WidgetFamilySize::kMediumWidth, pf::WidgetFamilySize::kMediumHeight});
    const std::string stem = configuration.kind + "-" + name;
    pf::Error error;
    const std::optional<pf::Image> image = pf::ViewRenderer::render(laid, kScale, &error);
    if (image) error = image->writePNG(folder / (stem + ".png"));
    if (!error) {
        const std::string dump = pf::ViewTreeDump::json(laid) + "\n";
        error = pf::FileManager::defaultManager().writeAtomically(folder / (stem + ".json"), pf::Data(dump.begin(), dump.end()));
    }
    if (error) {
        std::cerr << "widget-host: cannot write " << stem << ": " << error.localizedDescription() << "\n";
        return false;
    }
    std::cout << "widget-host: " << stem << " " << entry.placeName() << " at " << widget::DateHelpers::formattedToISO8601(entry.date) << "\n";
    return true;
}

// The entry the host shows at `now`: the latest one whose date has come.
const widget::Entry* shownEntry(const std::vector<widget::Entry>& entries, pf::Date now) {
    const widget::Entry* shown = nullptr;
    for (const widget::Entry& entry : entries) {
        if (entry.date <= now) shown = &entry;
    }
    return shown;
}

// Asks one widget for its timeline `1 + reloads` times; false when a request went unanswered or
// an entry could not be written.
bool runKind(const widget::WidgetConfiguration& configuration, const widget::SearchLocationIntent& intent,
             const WidgetHostOptions& options, pf::VirtualClock& clock, const std::filesystem::path& folder,
             NetworkFailures& failures) {
    widget::Provider& provider = *configuration.provider;
    const std::string& kind = configuration.kind;
    const pf::TimelineProviderContext context;
    bool written = write(folder, configuration, "placeholder", provider.placeholder(context));
    provider.getSnapshot(intent, context,
                         [&](widget::Entry entry) { written = write(folder, configuration, "snapshot", entry) && written; });
    const auto& store = provider.viewStore().store();
    for (int request = 0; request <= options.reloads; ++request) {
        std::optional<pf::Timeline<widget::Entry>> latest;
        failures.clear();
        provider.getTimeline(intent, context, [&](pf::Timeline<widget::Entry> timeline) { latest = std::move(timeline); });
        // A transfer that failed with nothing left running leaves the request without an answer
        // for good: the wait ends there rather than at its limit.
        const auto over = [&] { return latest.has_value() || (failures.latest() && store->runningEffects() == 0); };
        pf::RunLoop::main().runUntil(over, options.waitSeconds);
        if (!latest) {
            std::cerr << "widget-host: " << kind << " timeline request " << request << " went unanswered";
            if (const auto failure = failures.latest()) std::cerr << ": the forecast service " << *failure;
            std::cerr << "\n";
            return false;
        }
        // Stored data answers at once; the request's own search may answer again, replacing the
        // timeline, so the host waits until the store has nothing left running.
        pf::RunLoop::main().runUntil([&] { return store->runningEffects() == 0; }, options.waitSeconds);
        const auto& entries = latest->entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            written = write(folder, configuration, "timeline-" + std::to_string(request) + "-" + std::to_string(i), entries[i]) &&
                      written;
        }
        // The host shows an entry once its date has come and asks again by the policy; after the
        // last request it waits only for the first entry's date.
        const auto reload = latest->policy.reloadDate(entries.empty() ? std::nullopt : std::optional(entries.back().date));
        const bool last = !reload || request == options.reloads;
        const pf::Date next = !last ? *reload : entries.empty() ? pf::Date::now() : entries.front().date;
        const double wait = std::max(next.timeIntervalSinceDate(pf::Date::now()), 0.0);
        clock.advance(last ? wait : std::max(wait, WidgetHost::kMinimumReloadSeconds));
        if (const widget::Entry* shown = shownEntry(entries, pf::Date::now())) {
            written = write(folder, configuration, "shown-" + std::to_string(request), *shown) && written;
        }
        if (last) break;
    }
    return written;
}

}  // namespace

int WidgetHost::run(const WidgetHostOptions& options) {
    const std::filesystem::path folder = std::filesystem::path(options.out) / "gallery";
    // A killed run's unfinished writes stay for good otherwise; only those of the host's own
    // files, as the folder may be one of the user's. Swept on the clock they were written by,
    // before the device's takes over.
    pf::FileManager::defaultManager().removeStaleTemporaryFiles(folder, false, nullptr, kWrittenExtensions);
    pf::Environment& env = pf::Environment::current();
    auto clock = std::make_shared<pf::VirtualClock>(pf::Date::now());
    env.setClock(clock);
    if (env.defaultTimeZoneName().empty()) env.setDefaultTimeZoneName("Europe/Berlin");
    const std::filesystem::path sandbox = std::filesystem::path(options.out) / "widget-host-sandbox";
    if (!madeFolder(sandbox)) return 2;
    env.setSandboxRoot(sandbox);
    // The extension's resources as the build made them, its drawn asset catalogue among them.
    env.setResourceRoot(VELTRANO_RESOURCE_ROOT);
    if (options.now) {
        // The device's clock shows this time, as a user setting the time would read it.
        const auto start = WidgetHostOptions::deviceTime(*options.now);
        if (!start) {
            std::cerr << "widget-host: --now takes yyyy-MM-ddTHH:mm, a time on the device's clock in "
                      << env.defaultTimeZoneName() << "\n";
            return 2;
        }
        clock->set(*start);
    }
    const auto intent = configuration(options);
    if (!intent || !setUpDevice(options)) return 2;

    std::unique_ptr<tools::FeedServer> server;
    widget::WidgetSettings settings;
    if (options.feed) {
        settings.tokenBaseURL = *options.feed;
        settings.pointForecastBaseURL = *options.feed;
    } else {
        server = std::make_unique<tools::FeedServer>();
        settings.tokenBaseURL = server->baseURL();
        settings.pointForecastBaseURL = server->baseURL();
    }
    settings.clientIdentifier = widget::Identifier::kClientRawValue;
    const auto failures = std::make_shared<NetworkFailures>();
    const widget::NetworkClient client = NetworkFailures::watched(widget::NetworkClient::live(settings), failures);

    if (!madeFolder(folder)) return 2;
    bool done = true;
    // The extension's bundle, as the host runs it: each widget's configuration with its own store.
    for (const auto& configuration : widget::SkyglassBundle{}.widgets(client)) {
        done = runKind(configuration, *intent, options, *clock, folder, *failures) && done;
    }
    return done ? 0 : 1;
}

}  // namespace widgethost
