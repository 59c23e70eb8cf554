/*
 * Brings a finished background download into the weather store and then tells the host. The
 * downloaded file is read, an answer the service would refuse is dropped, and the rest goes to a
 * parser made for that one import. Every path, whether unreadable file, refused answer, import or
 * exception, ends in the same `finish` step. The known locations and the handler sit behind one
 * mutex and are copied out, so neither the parser nor the handler runs with the lock held.
 */
#include "VeltranoBaseFramework/data/weather/WeatherBackgroundDownloadDelegate.h"

#include <charconv>
#include <exception>
#include <string>
#include <utility>

#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoBaseFramework/data/weather/WeatherModuleServiceParser.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLSession.h"

namespace vbase {

WeatherBackgroundDownloadDelegate::Locations WeatherBackgroundDownloadDelegate::knownLocations() const {
    std::lock_guard lock(mutex_);
    return knownLocations_;
}

void WeatherBackgroundDownloadDelegate::setKnownLocations(Locations locations) {
    std::lock_guard lock(mutex_);
    knownLocations_ = std::move(locations);
}

void WeatherBackgroundDownloadDelegate::setCompletionHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    completionHandler_ = std::move(handler);
}

// "1234-premium" gives 1234, and an identifier without "-" is read whole, since `substr` takes a
// length of `npos` as the rest. An empty first part, a number too large for 64 bits and 0 all give
// none.
std::optional<std::int64_t> WeatherBackgroundDownloadDelegate::locationIDOfSession(std::string_view identifier) {
    const std::string_view first = identifier.substr(0, identifier.find('-'));
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), id);
    if (error != std::errc() || id < 1) return std::nullopt;
    return id;
}

std::shared_ptr<const Location> WeatherBackgroundDownloadDelegate::locationNamed(std::string_view identifier) const {
    const std::optional<std::int64_t> id = locationIDOfSession(identifier);
    if (!id) return nullptr;
    std::lock_guard lock(mutex_);
    // Null entries and locations without a uid are passed over; with duplicate uids the first in
    // the list wins.
    for (const auto& location : knownLocations_) {
        const std::optional<Number> uid = location ? location->uid() : std::nullopt;
        if (uid && uid->integerValue() == *id) return location;
    }
    return nullptr;
}

void WeatherBackgroundDownloadDelegate::didFinishDownloadingToURL(pf::URLSession& session, pf::URLSessionTask& task,
                                                                  const std::filesystem::path& location) {
    // The parser may report after this delegate has gone, and also raise after reporting.
    auto once = std::make_shared<std::once_flag>();
    // The handler is copied here, so one set later has no effect on this download, and the lambda
    // needs nothing of this object.
    auto finish = [once, handler = completionHandler()] {
        std::call_once(*once, [&handler] {
            if (handler) pf::DispatchQueue::main().async(handler);
        });
    };
    pf::Error readError;
    const std::optional<pf::Data> body = pf::FileManager::defaultManager().readFile(location, &readError);
    if (!body) {
        pf::Log::write("background weather download unreadable: " + readError.localizedDescription());
        finish();
        return;
    }
    // An error page, or a feed a failing server sent with its error, replaces no stored weather.
    if (!WeatherService::isImportableAnswer(session.configuration().identifier(), *body, task.response(), {})) {
        finish();
        return;
    }
    try {
        WeatherModuleServiceParser parser;
        // When no known location matches, a null location is passed; the parser raises on it, and
        // the catch blocks below log that and still finish.
        parser.getWeatherForSearchResult(locationNamed(session.configuration().identifier()), *body,
                                         WeatherService::sharedManager().moc(),
                                         [finish](bool, const pf::Error&) { finish(); });
    } catch (const std::exception& e) {
        // The delegate runs on the main queue: an escaping exception would end the process.
        pf::Log::write(std::string("background weather import raised: ") + e.what());
        finish();
    } catch (...) {
        pf::Log::write("background weather import raised");
        finish();
    }
}

std::function<void()> WeatherBackgroundDownloadDelegate::completionHandler() const {
    std::lock_guard lock(mutex_);
    return completionHandler_;
}

}  // namespace vbase
