#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/FileManager.h"

namespace vbase {

// Where the legacy radar and satellite pictures lie: <caches>/player/<area>/<kind>/<name>. The
// three texts come from the picture-list feed, so each must be one plain path component: an
// empty text, "." or "..", or one holding "/" (or a NUL) gives no place, and such a picture is
// neither read from nor written to disk.
class PictureFiles {
public:
    static constexpr const char* kRootFolder = "player";
    // Forecast pictures are replaced by newer runs: a file older than this is fetched again.
    static constexpr double kForecastLifetime = 300;

    PictureFiles() = delete;

    static bool isPlainComponent(std::string_view component);
    // Exactly "progradar" and "progprecradar".
    static bool isForecastKind(std::string_view imgtype);

    static std::optional<std::filesystem::path> folderFor(const std::string& area, const std::string& imgtype);
    static std::optional<std::filesystem::path> fileFor(const std::string& area, const std::string& imgtype,
                                                        const std::string& name);

    // Whether a file of that kind, with those attributes, may be shown without a new download:
    // a forecast picture younger than kForecastLifetime, any other picture whatever its age.
    static bool isFresh(std::string_view imgtype, const pf::FileManager::Attributes& attributes);
    // A forecast picture older than kForecastLifetime.
    static bool isStaleForecast(std::string_view imgtype, const pf::FileManager::Attributes& attributes);
    // Removes, anywhere below <caches>/player, the temporary files of picture writes that a
    // killed process never finished, once they are clearly no write under way.
    static void removeUnfinishedWrites();
};

}  // namespace vbase
