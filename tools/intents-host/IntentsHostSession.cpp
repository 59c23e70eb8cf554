/*
 * Plays the system's part towards an intents extension for one run: it prepares a sandboxed
 * device, builds the intent from the options, and takes it through resolving, confirming and
 * handling. A single intent runs through it all: each resolution is applied before the next call,
 * so later steps work on what earlier ones settled, and the result is archived at the end. The run
 * returns 2 when the folder or device cannot be set up, 1 when the handler, a call or the archive
 * fails, and 0 otherwise.
 */
#include "tools/intents-host/IntentsHostSession.h"

#include <cstdio>
#include <filesystem>
#include <ostream>

#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntent.h"
#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntentHandling.h"
#include "SkyglassWidgetIntentsExtension/IntentHandler.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/intents/IntentsHost.h"
#include "platform/location/GeocoderSimulator.h"
#include "platform/location/LocationSimulator.h"
#include "tools/feed-server/Gazetteer.h"

namespace intentshost {

namespace {

using widget::SearchLocationIntent;
using widget::SearchLocationIntentResponse;
using Response = std::optional<SearchLocationIntentResponse>;

pf::Placemark placemarkOf(const tools::GazetteerPlace& place) {
    // An empty province becomes no value rather than an empty text.
    return pf::Placemark{place.name,        place.name,
                         std::nullopt,      place.province.empty() ? std::nullopt : std::optional(place.province),
                         place.countryName, place.countryCode,
                         pf::Location(pf::LocationCoordinate2D{place.latitude, place.longitude}, 50)};
}

const char* kindName(pf::ResolutionKind kind) {
    switch (kind) {
        case pf::ResolutionKind::success: return "success";
        case pf::ResolutionKind::disambiguation: return "disambiguation";
        case pf::ResolutionKind::confirmationRequired: return "confirmationRequired";
        case pf::ResolutionKind::needsValue: return "needsValue";
        case pf::ResolutionKind::notRequired: return "notRequired";
        case pf::ResolutionKind::unsupported: return "unsupported";
    }
    // Reached only by a value no case names. Without a default case, a compiler can warn when a
    // new kind is not handled above.
    return "?";
}

std::string describe(const pf::Placemark& placemark) {
    char at[64];
    // Rounds to four decimals, so 45.46427 prints as 45.4643. The longest valid pair,
    // "<-90.0000,-180.0000>", takes 20 characters, and snprintf cuts off anything that would
    // overrun the buffer.
    std::snprintf(at, sizeof at, "<%.4f,%.4f>", placemark.location.coordinate().latitude,
                  placemark.location.coordinate().longitude);
    return placemark.name.value_or(placemark.locality.value_or("(unnamed)")) + " " + at;
}

std::string describe(const pf::PlacemarkResolutionResult& result) {
    std::string text = kindName(result.kind());
    // A result with several placemarks lists them all on one line, in the order it holds them.
    for (const pf::Placemark& placemark : result.placemarks()) text += " " + describe(placemark);
    return text;
}

std::string describe(const pf::BooleanResolutionResult& result) {
    std::string text = kindName(result.kind());
    // The first test asks whether there is a value, the second reads it: a held false prints "
    // false", a missing value prints only the kind.
    if (result.value()) text += *result.value() ? " true" : " false";
    return text;
}

std::string describe(const Response& response) {
    // An empty response stands for a step the handler did not offer, not for a failed call.
    if (!response) return "not implemented";
    return "code " + std::to_string(static_cast<long long>(response->code())) +
           (response->userActivity() ? " with activity " + response->userActivity()->activityType() : "");
}

// The device and the geocoding service of the sandbox: the gazetteer's places, and the fix.
bool setUpDevice(const IntentsHostOptions& options, std::ostream& err) {
    std::vector<pf::Placemark> places;
    for (const auto& place : tools::Gazetteer::places()) places.push_back(placemarkOf(place));
    pf::GeocoderSimulator::current()->setPlaces(std::move(places));
    auto device = pf::LocationSimulator::current();
    device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    // With --device none the places and the permission are still set; only the fix is left out.
    if (!options.device) return true;
    const pf::Location fix(pf::LocationCoordinate2D{options.device->first, options.device->second}, 34, 65, 10,
                           pf::Date::now());
    if (const pf::Error refused = device->deliverLocations({fix})) {
        err << "intents-host: the device refused the fix: " << refused.localizedDescription() << "\n";
        return false;
    }
    // Lets the main loop work off what the delivery queued before the handler is asked for
    // anything.
    pf::RunLoop::main().runUntilIdle();
    return true;
}

// "<SkyglassWidgetIntentHandler: 0x…>" reads "SkyglassWidgetIntentHandler": the same on every run.
std::string className(const pf::Object& object) {
    const std::string text = object.description();
    const auto colon = text.find(':');
    // The empty test must come first, because front() needs at least one character. A description
    // in another form is returned whole.
    if (text.empty() || text.front() != '<' || colon == std::string::npos) return text;
    // In "<Foo: 0x1>" the colon stands at 4, so three characters after the bracket are taken:
    // "Foo".
    return text.substr(1, colon - 1);
}

SearchLocationIntent editedIntent(const IntentsHostOptions& options) {
    SearchLocationIntent intent;
    // Without --follow the flag is left as a new intent has it, not set to false. Both --follow
    // and --place may be given, and then both are set.
    if (options.follow) intent.setFollowmylocation(true);
    if (options.place) {
        const auto& place = *options.place;
        intent.setLocation(pf::Placemark{place.name, place.name, {}, {}, {}, {},
                                         pf::Location(pf::LocationCoordinate2D{place.latitude, place.longitude}, 50)});
    }
    return intent;
}

// Makes `folder` with its parents; false, with the reason on `err`, when it cannot be.
bool madeFolder(const std::filesystem::path& folder, std::ostream& err) {
    const pf::Error error = pf::FileManager::defaultManager().createDirectory(folder, true);
    if (error) err << "intents-host: cannot use the output folder: " << error.localizedDescription() << "\n";
    return !error;
}

bool writeArchive(const SearchLocationIntent& intent, const std::string& path, std::ostream& err) {
    pf::Error error;
    const auto archive = intent.archived(&error);
    if (!archive) {
        err << "intents-host: the intent could not be archived: " << error.localizedDescription() << "\n";
        return false;
    }
    const std::filesystem::path file(path);
    // A bare file name such as "intent.archive" has no parent path, so there is no folder to make.
    if (file.has_parent_path() && !madeFolder(file.parent_path(), err)) return false;
    if (const pf::Error written = pf::FileManager::defaultManager().writeAtomically(file, *archive)) {
        err << "intents-host: cannot write the archive: " << written.localizedDescription() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int IntentsHostSession::run(const IntentsHostOptions& options, std::ostream& out, std::ostream& err) {
    pf::Environment& env = pf::Environment::current();
    const std::filesystem::path archive(options.out);
    // The sandbox lies beside the archive: "out/intent.archive" gives "out/intents-host-sandbox",
    // and a bare file name puts it in the working directory.
    const std::filesystem::path sandbox =
        (archive.has_parent_path() ? archive.parent_path() : std::filesystem::path(".")) / "intents-host-sandbox";
    if (!madeFolder(sandbox, err)) return 2;
    // Set before the device and the handler are touched, so that whatever they look up under the
    // sandbox root finds this folder.
    env.setSandboxRoot(sandbox);
    if (!setUpDevice(options, err)) return 2;

    SearchLocationIntent intent = editedIntent(options);
    intents::IntentHandler principal;
    const auto handlerObject = principal.handlerFor(intent);
    // The cast gives null both for no object and for one that lacks this interface, so past the
    // check `handlerObject` is known to be there too.
    const auto handler = std::dynamic_pointer_cast<widget::SearchLocationIntentHandling>(handlerObject);
    if (!handler) {
        err << "intents-host: the extension has no handler for the intent\n";
        return 1;
    }
    out << "handler: " << className(*handlerObject) << "\n";

    pf::IntentsHost host(options.timeoutSeconds);
    pf::Error error;
    // Holds `error` by reference, so it prints what the latest call left there; each call below
    // must therefore be given this same variable.
    auto failed = [&err, &error] {
        err << "intents-host: " << error.localizedDescription() << "\n";
        return 1;
    };
    // The lambda holds its own copies of the handler pointer and the intent, so neither depends on
    // this function's variables while the call is under way.
    const auto location = host.call<pf::PlacemarkResolutionResult>(
        "resolveLocation", [handler, intent](std::function<void(pf::PlacemarkResolutionResult)> completion) {
            handler->resolveLocation(intent, std::move(completion));
        }, &error);
    if (!location) return failed();
    out << "resolveLocation: " << describe(*location) << "\n";
    // Must come before the next lambda is made, since that one copies the intent as it stands
    // then; the same holds for the flag's result and the steps after it.
    pf::IntentsHost::apply(*location, intent, SearchLocationIntent::kLocationKey);

    const auto follow = host.call<pf::BooleanResolutionResult>(
        "resolveFollowmylocation", [handler, intent](std::function<void(pf::BooleanResolutionResult)> completion) {
            handler->resolveFollowmylocation(intent, std::move(completion));
        }, &error);
    if (!follow) return failed();
    out << "resolveFollowmylocation: " << describe(*follow) << "\n";
    pf::IntentsHost::apply(*follow, intent, SearchLocationIntent::kFollowMyLocationKey);

    // The optional steps: a handler that does not offer one answers "not implemented" at once.
    for (const char* step : {"confirm", "handle"}) {
        // Compares the text; a plain == on the two pointers would compare addresses.
        const bool confirming = std::string_view(step) == "confirm";
        // Response is itself optional, so there are two layers: an empty outer one means the call
        // failed, an empty inner one that the step is not offered.
        const auto response = host.call<Response>(step, [handler, intent, confirming](std::function<void(Response)> completion) {
            // Copies `completion` instead of moving it, because it is still needed below when the
            // step is not offered.
            auto answer = [completion](SearchLocationIntentResponse r) { completion(std::move(r)); };
            const bool offered = confirming ? handler->confirm(intent, answer) : handler->handle(intent, answer);
            // Without this answer the host would wait for a completion that a handler returning
            // false does not give.
            if (!offered) completion(std::nullopt);
        }, &error);
        if (!response) return failed();
        out << step << ": " << describe(*response) << "\n";
    }
    // The assignment is intended: it stores the error where `failed` reads it.
    if ((error = host.finish())) return failed();

    // Read from the intent after the resolutions were applied, so it may differ from the place
    // given on the command line.
    const auto place = intent.location();
    out << "location: " << (place ? describe(*place) : "none") << "\n";
    if (!writeArchive(intent, options.out, err)) return 1;
    out << "archive: " << options.out << "\n";
    return 0;
}

}  // namespace intentshost
