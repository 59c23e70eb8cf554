/*
 * Reads and writes the remote configuration's property list, with absent optional parts left out
 * of the file and read back as none.
 */
#include "platform/services/RemoteConfigStore.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/DamagedFile.h"

namespace pf {

std::optional<RemoteConfigStore> RemoteConfigStore::read(const std::filesystem::path& file) {
    if (!FileManager::defaultManager().fileExists(file)) return std::nullopt;
    const auto stored = PropertyList::readFile(file);
    const Dictionary* active = stored ? (*stored)["active"].dictionary() : nullptr;
    // write puts "active" in even when it is empty, so a file without it was not written whole by
    // this code and is set aside.
    if (!active) {
        DamagedFile::keepAside(file, "The remote configuration file");
        return std::nullopt;
    }
    RemoteConfigStore store{*active, std::nullopt, (*stored)["lastFetch"].dateValue()};
    if (const Dictionary* fetched = (*stored)["fetched"].dictionary()) store.fetched = *fetched;
    return store;
}

Error RemoteConfigStore::write(const std::filesystem::path& file) const {
    Dictionary root{{"active", active}};
    if (fetched) root.emplace("fetched", *fetched);
    if (lastFetch) root.emplace("lastFetch", *lastFetch);
    // The folder must exist before the file is written; if it cannot be made, that error is
    // returned and no write is tried.
    Error error = FileManager::defaultManager().createDirectory(file.parent_path());
    if (!error) PropertyList::writeFile(file, Value(std::move(root)), PropertyList::Format::Binary, &error);
    return error;
}

}  // namespace pf
