/*
 * Keeps one station record as a dictionary in memory, backed by a keyed archive that
 * NAUserDataStorer holds under `storerKey_`. The first snapshot reads and unpacks the archive;
 * later ones return the same dictionary. setData replaces it and writes it through at once.
 * `mutex_` guards the dictionary and the `read_` flag, and is held during storer calls and both
 * log hooks.
 */
#include "Veltrano/station/records/NAArchivedData.h"

#include "Veltrano/station/records/NAUserDataStorer.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"

namespace app {

namespace {

// The two records whose writes are forced to disk and announced.
std::optional<std::string> noticeForKey(const std::string& key) {
    if (key == NAUserDataStorer::kDeviceListKey) return std::string("NAUDDeviceListNotificationName");
    if (key == NAUserDataStorer::kUserKey) return std::string("NAUDUserNotificationName");
    return std::nullopt;
}

}  // namespace

NAArchivedData::NAArchivedData(std::string storerKey) : storerKey_(std::move(storerKey)) {}

// No content is archived as a null value, which unarchive turns back into none. Content that
// cannot be archived is logged and stored as that same null archive, or as empty bytes if even
// this fails.
pf::Data NAArchivedData::archive(const std::optional<pf::Dictionary>& content) {
    pf::Error error;
    auto bytes = pf::KeyedArchiver::archivedDataWithRootObject(content ? pf::Value(*content) : pf::Value(), &error);
    if (!bytes) {
        pf::Log::write("A station record could not be archived: " + error.description());
        return pf::KeyedArchiver::archivedDataWithRootObject(pf::Value()).value_or(pf::Data());
    }
    return std::move(*bytes);
}

std::optional<pf::Dictionary> NAArchivedData::unarchive(const pf::Value& stored, const std::string& key) {
    // Nothing stored yet is an ordinary case and is not logged, unlike the unreadable contents
    // below.
    if (stored.isNull()) return std::nullopt;
    const pf::Data* bytes = stored.data();
    if (!bytes) {
        pf::Log::write("The station record \"" + key + "\" is no archive and was not read");
        return std::nullopt;
    }
    pf::Error error;
    const auto root = pf::KeyedUnarchiver::unarchivedObjectOfClasses({}, *bytes, &error);
    if (!root) {
        pf::Log::write("The station record \"" + key + "\" could not be read: " + error.description());
        return std::nullopt;
    }
    if (root->isNull()) return std::nullopt;
    if (const auto* content = root->dictionary()) return *content;
    pf::Log::write("The station record \"" + key + "\" holds no dictionary and was not read");
    return std::nullopt;
}

std::shared_ptr<const pf::Dictionary> NAArchivedData::snapshot() {
    std::lock_guard lock(mutex_);
    if (!read_) {
        // Set before the read, so a missing or unreadable record is not fetched again; the result
        // stays none until setData.
        read_ = true;
        auto stored = unarchive(NAUserDataStorer::gUserDataStorer().getUserDataForKey(storerKey_), storerKey_);
        if (stored) dataUnarchived_ = std::make_shared<const pf::Dictionary>(std::move(*stored));
    }
    logRead(dataUnarchived_.get());
    // Callers share this dictionary after the lock is released. That works because it is const and
    // setData swaps the pointer instead of changing the content.
    return dataUnarchived_;
}

std::optional<pf::Dictionary> NAArchivedData::data() {
    const auto content = snapshot();
    return content ? std::optional<pf::Dictionary>(*content) : std::nullopt;
}

void NAArchivedData::setData(std::optional<pf::Dictionary> content) {
    std::lock_guard lock(mutex_);
    // Keeps a later snapshot from replacing the new content with a first read from the storer.
    read_ = true;
    dataUnarchived_ = content ? std::make_shared<const pf::Dictionary>(std::move(*content)) : nullptr;
    logWrite(dataUnarchived_.get());
    const pf::Data bytes = archive(dataUnarchived_ ? std::optional<pf::Dictionary>(*dataUnarchived_) : std::nullopt);
    const auto notice = noticeForKey(storerKey_);
    // Storing under the lock keeps writes from several threads in the same order as the changes in
    // memory.
    NAUserDataStorer::gUserDataStorer().storeData(pf::Value(bytes), storerKey_, notice.has_value(), notice);
}

}  // namespace app
