/*
 * Turns a caught exception into text, and such text into the error an import reports.
 */
#include "VeltranoBaseFramework/data/weather/ImportExceptionError.h"

#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"

namespace vbase {

std::string importExceptionDescription(const std::exception_ptr& raised) {
    try {
        // Rethrowing lets the handlers below sort the exception by type; `raised` must not be
        // null, as rethrowing a null pointer is undefined.
        std::rethrow_exception(raised);
    } catch (const pf::Exception& e) {
        return e.reason();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Takes text rather than the exception, so the description can be made first and passed on.
pf::Error importExceptionError(const std::string& description) {
    return pf::Error(WeatherService::kErrorDomain, WeatherService::kImportExceptionCode,
                     {{WeatherService::kImportExceptionDescriptionKey,
                       pf::format("Exception occurred parsing and importing weather data: %@", description)}});
}

}  // namespace vbase
