/*
 * Maps feed texts to cache paths and judges by a file's modification time whether a forecast
 * picture is still usable. fileFor builds on folderFor, and both give no path when a component is
 * refused.
 */
#include "VeltranoBaseFramework/maps/legacy/PictureFiles.h"

#include "platform/foundation/Date.h"

namespace vbase {

namespace {

// Seconds since the last change. A modification date ahead of the clock gives a negative age,
// which counts as fresh.
double ageOf(const pf::FileManager::Attributes& attributes) {
    return pf::Date::now().timeIntervalSinceDate(attributes.modificationDate);
}

}  // namespace

bool PictureFiles::isPlainComponent(std::string_view component) {
    if (component.empty() || component == "." || component == "..") return false;
    return component.find('/') == std::string_view::npos && component.find('\0') == std::string_view::npos;
}

bool PictureFiles::isForecastKind(std::string_view imgtype) {
    return imgtype == "progradar" || imgtype == "progprecradar";
}

// Only composes the path; the folder need not exist yet, and OVImageDownload::preparePath creates
// it.
std::optional<std::filesystem::path> PictureFiles::folderFor(const std::string& area, const std::string& imgtype) {
    if (!isPlainComponent(area) || !isPlainComponent(imgtype)) return std::nullopt;
    return pf::FileManager::defaultManager().cachesDirectory() / kRootFolder / area / imgtype;
}

std::optional<std::filesystem::path> PictureFiles::fileFor(const std::string& area, const std::string& imgtype,
                                                           const std::string& name) {
    if (!isPlainComponent(name)) return std::nullopt;
    std::optional<std::filesystem::path> folder = folderFor(area, imgtype);
    if (!folder) return std::nullopt;
    return *folder / name;
}

bool PictureFiles::isFresh(std::string_view imgtype, const pf::FileManager::Attributes& attributes) {
    return !isForecastKind(imgtype) || ageOf(attributes) < kForecastLifetime;
}

// Both comparisons are strict: a forecast aged 299 s is fresh, one of 301 s is stale, and one of
// exactly 300 s is neither.
bool PictureFiles::isStaleForecast(std::string_view imgtype, const pf::FileManager::Attributes& attributes) {
    return isForecastKind(imgtype) && ageOf(attributes) > kForecastLifetime;
}

void PictureFiles::removeUnfinishedWrites() {
    const pf::FileManager& files = pf::FileManager::defaultManager();
    files.removeStaleTemporaryFiles(files.cachesDirectory() / kRootFolder, true);
}

}  // namespace vbase
