// Reads arbitrary bytes as the keyed archives kept in the caches are read back: a map menu (its
// groups, layers, areas and rectangles), then the warn-type texts and warnings; what decodes is
// walked as the map service and the warning proxy walk it.
#include <cstddef>
#include <cstdint>

#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/warnings/OVWarnInfoDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuArchive.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "VeltranoBaseFramework/maps/service/MapCacheEntry.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

void walkMenu(const pf::Value& root) {
    const pf::Dictionary* entry = root.dictionary();
    const pf::Value* content = entry ? vbase::MapCacheEntry::content(*entry) : nullptr;
    const pf::Array* menu = content ? content->array() : nullptr;
    if (!menu) return;
    (void)vbase::MapMenuUtilities::menuItems(*menu);
    (void)vbase::MapMenuUtilities::ungroupParameterList(*menu);
    (void)vbase::MapMenuUtilities::filterParameterList(*menu, 0);
}

void walkWarnTypes(const pf::Value& root) {
    const pf::Array* list = root.array();
    if (!list) return;
    for (const pf::Value& entry : *list) {
        if (auto warnType = entry.objectAs<vbase::OVWarnInfoDescriptor>()) (void)warnType->title();
        if (auto alert = entry.objectAs<vbase::OVAlertDescriptor>()) {
            (void)alert->asDict();
            (void)alert->description();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto menu = pf::KeyedUnarchiver::unarchivedObjectOfClasses(vbase::MapMenuArchive::allowedClasses(), bytes)) {
        walkMenu(*menu);
    }
    const pf::KeyedUnarchiver::AllowedClasses warnings = {
        pf::KeyedUnarchiver::allowedClass<vbase::OVWarnInfoDescriptor>(),
        pf::KeyedUnarchiver::allowedClass<vbase::OVAlertDescriptor>()};
    if (auto list = pf::KeyedUnarchiver::unarchivedObjectOfClasses(warnings, bytes)) walkWarnTypes(*list);
    return 0;
}
