// Feeds arbitrary bytes as a featured-content configuration to the More tab's reading of it: the
// sections and rows it shows, and the link check each row's tap and picture go through.
#include <cstddef>
#include <cstdint>

#include "Veltrano/media/common/WebAddress.h"
#include "Veltrano/media/more/MoreViewController.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pf::Data bytes(data, data + size);
    const auto value = pf::PropertyList::read(bytes);
    const pf::Dictionary* configuration = value ? value->dictionary() : nullptr;
    if (!configuration) return 0;
    for (const auto& section : app::MoreViewController::shownSections(*configuration)) {
        for (const auto& entry : section.entries) {
            for (const char* key : {"link", "imagelink"}) {
                const auto found = entry.find(key);
                if (found != entry.end() && found->second.string()) (void)app::WebAddress::parse(*found->second.string());
            }
        }
    }
    return 0;
}
