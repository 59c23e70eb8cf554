/*
 * Keeps a per-import log of inserted and taken-over records, keyed by object ID, and undoes it on
 * request. The note methods fill the log while the import runs; takeBack reverts the records and
 * empties it, whereas forget empties it and leaves the records as they are.
 */
#include "VeltranoBaseFramework/data/weather/ImportRollback.h"

#include "VeltranoBaseFramework/data/records/WeatherRecord.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"

namespace vbase {

namespace {

std::vector<pf::Value> valuesOf(const WeatherRecord& record) {
    std::vector<pf::Value> values;
    for (const pf::AttributeDescription& attribute : record.entity().attributes()) {
        values.push_back(record.value(attribute.name));
    }
    return values;
}

// Values are matched to attributes by position, so `values` must come from valuesOf on the same
// entity.
void restore(WeatherRecord& record, const std::vector<pf::Value>& values) {
    const auto& attributes = record.entity().attributes();
    for (std::size_t i = 0; i < attributes.size(); ++i) record.setValue(attributes[i].name, values[i]);
    record.resetCache();
}

}  // namespace

void ImportRollback::noteInserted(const std::shared_ptr<WeatherRecord>& record) {
    if (record) inserted_.emplace(record->objectID(), record);
}

void ImportRollback::noteTaken(const std::shared_ptr<WeatherRecord>& record) {
    // An inserted record needs no earlier state because takeBack deletes it.
    if (!record || inserted_.contains(record->objectID()) || taken_.contains(record->objectID())) return;
    Taken taken{record, std::nullopt};
    // Unsaved values exist only in this context, so they are copied now; a refresh could not bring
    // them back.
    if (record->hasChanges()) taken.earlier = valuesOf(*record);
    taken_.emplace(record->objectID(), std::move(taken));
}

void ImportRollback::takeBack(pf::ManagedObjectContext& context) {
    for (auto& [id, taken] : taken_) {
        if (taken.earlier) {
            restore(*taken.record, *taken.earlier);
        } else {
            context.refreshObject(taken.record, false);
        }
    }
    for (auto& [id, record] : inserted_) context.deleteObject(record);
    forget();
}

void ImportRollback::forget() {
    inserted_.clear();
    taken_.clear();
}

}  // namespace vbase
