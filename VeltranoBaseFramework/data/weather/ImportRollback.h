#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/store/ObjectID.h"

namespace pf {
class ManagedObjectContext;
}  // namespace pf

namespace vbase {

class WeatherRecord;

// What one import did to the records of a context it does not own, so that a failed import
// can leave that context as it found it: records it inserted are deleted again, records it
// took over are put back as they were. Used on the context's queue.
class ImportRollback {
public:
    void noteInserted(const std::shared_ptr<WeatherRecord>& record);
    // Before the import changes a record it found; a record noted before keeps its first state.
    void noteTaken(const std::shared_ptr<WeatherRecord>& record);

    void takeBack(pf::ManagedObjectContext& context);
    void forget();

private:
    struct Taken {
        std::shared_ptr<WeatherRecord> record;
        // The values of a record that held unsaved changes of the context's own; without them
        // the record is simply read from the level above again.
        std::optional<std::vector<pf::Value>> earlier;
    };

    std::map<pf::ObjectID, std::shared_ptr<WeatherRecord>> inserted_;
    std::map<pf::ObjectID, Taken> taken_;
};

}  // namespace vbase
