#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {
class ManagedObjectContext;
class URL;
}  // namespace pf

namespace vbase {

class Location;

// Turns one answer of the forecast feed into weather records of one location in an import
// context: the observation, days, hours and intervals. The service makes a new parser for every
// answer; a parser serves one import at a time.
class WeatherModuleServiceParser {
public:
    using Completion = std::function<void(bool success, const pf::Error& error)>;

    WeatherModuleServiceParser();
    ~WeatherModuleServiceParser();
    WeatherModuleServiceParser(const WeatherModuleServiceParser&) = delete;
    WeatherModuleServiceParser& operator=(const WeatherModuleServiceParser&) = delete;

    // Parses and saves into `context` on its queue while the caller waits. A failure is reported
    // at once on the calling thread; on success the parent context is saved on its own queue and
    // the completion runs there, told whether that save succeeded; a save that raises (or whose
    // did-save observers raise) is told as the service's -9999 error, never dropped.
    void getWeatherForSearchResult(std::shared_ptr<const Location> location, const pf::Data& data,
                                   std::shared_ptr<pf::ManagedObjectContext> context, Completion completion);

    // Synchronous form: saves the import context only when `autosave` and it has changes, asks
    // the parent to save when it has changes, and answers true; throws pf::Exception "ParseError"
    // on failure, the error under "error" as a dictionary of "domain", "code" and "userInfo".
    bool getWeatherForSearchResult(std::shared_ptr<const Location> location, const pf::Data& data,
                                   std::shared_ptr<pf::ManagedObjectContext> context, bool autosave);

    // Reads the document at `url` (a file, or http(s) through the shared session) itself and
    // saves the import context; errors go to `error`: "WeatherServiceNetworkError" 1 when the
    // document cannot be read, the parse error for a malformed one, the save's error. The
    // context is the caller's (the service's main context): an import that fails, or raises,
    // deletes the records it inserted there and puts back those it changed. Answers true in
    // every case.
    //
    // Every form lets a refused hour or interval time (pf::Exception) end the import and reach
    // the caller; the first two forms leave the records made before it unsaved in the import
    // context.
    bool getWeatherForLocation(std::shared_ptr<const Location> location, const pf::URL& url,
                               std::shared_ptr<pf::ManagedObjectContext> context, pf::Error* error);

    // The feed's number rule: −9999 for none, a non-text, "-" or "", else the leading decimal
    // number as single precision (0 when there is none).
    static double weatherNumberFromString(const pf::Value& value);
    // May throw pf::Exception on some malformed texts; none for a missing text.
    std::optional<pf::Date> safeParseFullTimestamp(const std::optional<std::string>& text);
    std::optional<pf::Date> dateFromISOString(const std::string& text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vbase
