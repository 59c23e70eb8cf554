#pragma once

#include <memory>

namespace pf {
class ManagedObjectContext;
struct Notification;
}
namespace vbase {
class WSObs;
}

namespace app {

// How the map's weather badge and weather pin keep an observation: as the main context holds it,
// and read again when a merge names its location.
class ObservationLookup {
public:
    ObservationLookup() = delete;

    // The same record found by its identifier in `context`; none without a context, when the
    // lookup fails, or when it is no observation there.
    static std::shared_ptr<vbase::WSObs> inContext(const std::shared_ptr<vbase::WSObs>& obs,
                                                   const std::shared_ptr<pf::ManagedObjectContext>& context);
    // Whether a merge notice's "uid" names the observation's location (compared as numbers).
    static bool isFor(const pf::Notification& merge, const vbase::WSObs& obs);
    // Read again from the store in its own context, unsaved changes dropped.
    static void refresh(const std::shared_ptr<vbase::WSObs>& obs);
};

}  // namespace app
