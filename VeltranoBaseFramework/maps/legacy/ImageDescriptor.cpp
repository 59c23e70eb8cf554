/*
 * Builds picture objects from feed dictionaries, stores their rows and serves their image files
 * from the disk cache. withDictionary is the entry for feed data and drops a picture whose time is
 * refused. imageFromDisk looks for the file, starts a download when it is missing or stale, and
 * decodes what is there. The loading flag, the remembered file state and the cached attributes
 * carry over between calls and decide whether the disk or the network is asked again.
 */
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"

#include <sqlite3.h>

#include <functional>

#include "VeltranoBaseFramework/maps/legacy/OVImageDownload.h"
#include "VeltranoBaseFramework/maps/legacy/PictureFiles.h"
#include "VeltranoBaseFramework/maps/legacy/PictureTable.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"

namespace vbase {

namespace {

// The view points into the dictionary's own text, so it must not outlive the dictionary; textOf
// makes a copy for that reason.
std::optional<std::string_view> optionalText(const pf::Dictionary& dictionary, std::string_view key) {
    const pf::Value* value = pf::find(dictionary, key);
    if (!value || !value->string()) return std::nullopt;
    return *value->string();
}

}  // namespace

std::string ImageDescriptor::textOf(const pf::Dictionary& picture, std::string_view key) {
    return std::string(optionalText(picture, key).value_or(std::string_view()));
}

std::shared_ptr<ImageDescriptor> ImageDescriptor::withDictionary(const pf::Dictionary& dictionary) {
    // The time is checked before anything is built, so a refused picture costs one log line and
    // leaves no half-filled object. Other missing texts become empty, and a missing or non-numeric
    // "loadedWith" becomes 0.
    const FullTimestamp::Reading time = safeParseFullTimestamp(optionalText(dictionary, "dtg"));
    if (time.refused) {
        pf::Log::write("picture " + textOf(dictionary, "src") + " skipped: unreadable time \"" +
                       textOf(dictionary, "dtg") + "\"");
        return nullptr;
    }
    auto picture = std::make_shared<ImageDescriptor>();
    picture->name_ = textOf(dictionary, "src");
    picture->area_ = textOf(dictionary, "area");
    picture->imgtype_ = textOf(dictionary, "type");
    picture->baseUrl_ = textOf(dictionary, "baseUrl");
    const pf::Value* loadedWith = pf::find(dictionary, "loadedWith");
    picture->loadedWith_ = loadedWith ? loadedWith->integerValue().value_or(0) : 0;
    picture->dtg_ = time.date;
    return picture;
}

FullTimestamp::Reading ImageDescriptor::safeParseFullTimestamp(std::optional<std::string_view> text) {
    return FullTimestamp::safeParseFullTimestamp(text);
}

bool ImageDescriptor::writeToDB(const SQLiteConnection* db) const {
    if (!db) return false;
    // SQLite reports SQLITE_DONE when an insert has run to its end, so any other code counts as
    // not written. A corrupt database additionally leads to a request for a fresh one.
    const int result = PictureTable::shared().insert(*db, *this, pf::Date::now());
    if (result == SQLITE_CORRUPT) PictureTable::requestFreshDatabase();
    return result == SQLITE_DONE;
}

void ImageDescriptor::finalizeStatements() { PictureTable::shared().finalizeInsertStatement(); }

std::partial_ordering ImageDescriptor::compareDTG(const ImageDescriptor& other) const { return dtg_ <=> other.dtg_; }

bool ImageDescriptor::operator==(const ImageDescriptor& other) const {
    return name_ == other.name_ && area_ == other.area_ && dtg_ == other.dtg_;
}

// Equal pictures have equal names, so hashing the name alone agrees with operator==. Pictures that
// share a name but differ in area or time get the same hash and are told apart by the comparison.
std::size_t ImageDescriptor::hash() const { return std::hash<std::string>{}(name_); }

std::string ImageDescriptor::description() const { return pf::format("%@ %@ %@ %@", dtg_, imgtype_, area_, name_); }

std::optional<std::filesystem::path> ImageDescriptor::filePath() const {
    return PictureFiles::fileFor(area_, imgtype_, name_);
}

// Asks the disk each time instead of using fileExists_, and gives no for a picture without a
// usable path, as there is nowhere to store it.
bool ImageDescriptor::needsDownload() const {
    if (isLoadingFromNet_) return false;
    const std::optional<std::filesystem::path> path = filePath();
    return path && !pf::FileManager::defaultManager().fileExists(*path);
}

std::shared_ptr<pf::Image> ImageDescriptor::imageFromDisk() {
    const std::optional<std::filesystem::path> path = filePath();
    if (!path) return nullptr;
    const pf::FileManager& files = pf::FileManager::defaultManager();
    // The disk is searched only until the file has been seen once. While it is missing, the
    // loading flag keeps repeated calls from starting a second download.
    if (!fileExists_) {
        fileExists_ = files.fileExists(*path);
        if (!fileExists_) {
            if (!isLoadingFromNet_) loadImageFromNet();
            return nullptr;
        }
    }
    isLoadingFromNet_ = false;
    // Attributes are read once and kept, so the staleness test does not go to the disk on each
    // call. Dropping them for a stale picture makes the next call read those of the file present
    // then.
    if (!attributes_) attributes_ = files.attributesOfItem(*path);
    if (attributes_ && PictureFiles::isStaleForecast(imgtype_, *attributes_)) {
        // The old picture is shown until the new one has arrived.
        attributes_.reset();
        loadImageFromNet();
    }
    pf::Error error;
    std::optional<pf::Image> image = pf::Image::readFile(*path, &error);
    if (!image) {
        pf::Log::write("picture file " + path->string() + " is unreadable and is removed: " + error.description());
        files.removeItem(*path);
        return nullptr;
    }
    return std::make_shared<pf::Image>(std::move(*image));
}

void ImageDescriptor::loadImageFromNet() {
    // The flag is set before the request is handed over; set afterwards, it could overwrite a
    // reset made during that call.
    isLoadingFromNet_ = true;
    OVImageDownload::downloadWithImageDescriptor(*this, delegate_);
}

std::string ImageDescriptor::URLForNetDownload() const { return pf::format("%@/%@", baseUrl_, name_); }

}  // namespace vbase
