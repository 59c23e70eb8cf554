#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/location/StoredLocation.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

namespace pf {
class ManagedObjectContext;
class PersistentStoreCoordinator;
}  // namespace pf

namespace vbase {

// The places the application has looked up, kept on the device so that a later lookup of the
// same identifier needs no request. One SQLite file; a private-queue context on it and a
// main-queue child through which every operation goes, so a store object is used on the main
// thread. Several store objects may be open on one file; each sees what the others saved on its
// next fetch. Entries are never deleted: adding an identifier again updates it.
class LocationStore : public pf::Object, public std::enable_shared_from_this<LocationStore> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kFileName = "CDLocation.sqlite";
    static constexpr const char* kInvalidLocationErrorDomain = "OVInvalidLocationError";
    static constexpr std::int64_t kInvalidLocationErrorCode = -9999;

    // "CDLocation.sqlite" in the documents folder; both contexts let the values in memory win
    // over stored ones when a save meets a change made meanwhile.
    static std::shared_ptr<LocationStore> create();
    // The store at `path`, with the contexts' default merge policy.
    static std::shared_ptr<LocationStore> create(std::filesystem::path path);

    // Use `create`, which opens the file: a file that cannot be opened (damaged, foreign, made
    // for another model) is deleted and made anew, empty; when that fails too it throws
    // OVPersistantStoreNotFoundException, whose user info carries the store object.
    LocationStore(Key, std::filesystem::path path);
    // Saves the main-queue context, then the private one, waiting for it.
    ~LocationStore() override;
    LocationStore(const LocationStore&) = delete;
    LocationStore& operator=(const LocationStore&) = delete;

    const std::filesystem::path& persistentStorePath() const { return path_; }

    // Stores a new place, or updates the favourite mark and inhabitants of the stored one with
    // the same identifier (nothing else changes). A record without an identifier leaves no trace
    // and answers false, with an "OVInvalidLocationError" -9999 in `error` when given.
    bool addLocation(const LocationResult& record, pf::Error* error = nullptr);
    // A new record of the stored place; none when it was never stored.
    std::shared_ptr<LocationResult> locationForID(std::int64_t uid);
    // The entry itself.
    std::shared_ptr<StoredLocation> pLocationForID(std::int32_t uid);
    // The places whose name starts with `text`, case and accents aside; a blank matches any one
    // character. None for a text of fewer than two characters.
    std::optional<std::vector<std::shared_ptr<LocationResult>>> localSearchLocations(const std::string& text);
    std::vector<std::shared_ptr<LocationResult>> localFavorites();

    const std::shared_ptr<pf::ManagedObjectContext>& moc() const { return moc_; }
    const std::shared_ptr<pf::ManagedObjectContext>& parentMoc() const { return parentMoc_; }

private:
    void open(bool valuesInMemoryWin);
    pf::Error addStoreRecreatingOnFailure();
    std::shared_ptr<StoredLocation> entryForID(std::int64_t uid);
    void saveBothContexts();
    // Records of the entries' places, in order; ends early at a place that has no complete form.
    static std::vector<std::shared_ptr<LocationResult>> recordsOf(const std::vector<std::shared_ptr<StoredLocation>>& entries);

    std::filesystem::path path_;
    std::shared_ptr<pf::PersistentStoreCoordinator> coordinator_;
    std::shared_ptr<pf::ManagedObjectContext> parentMoc_;
    std::shared_ptr<pf::ManagedObjectContext> moc_;
};

}  // namespace vbase
