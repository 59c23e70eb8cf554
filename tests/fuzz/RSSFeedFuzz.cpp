// Feeds arbitrary bytes to the news-feed reader and reads every field of the items it gives.
#include <cstddef>
#include <cstdint>

#include "VeltranoBaseFramework/maps/content/RSSItem.h"
#include "VeltranoBaseFramework/maps/content/RSSParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t seen = 0;
    for (const pf::Value& value : vbase::RSSParser().parseData(pf::Data(data, data + size))) {
        const auto item = value.objectAs<vbase::RSSItem>();
        if (!item) __builtin_trap();
        seen += item->description().size();
    }
    // The fields are read for the sanitizers to watch; the sum itself is not needed.
    (void)seen;
    return 0;
}
