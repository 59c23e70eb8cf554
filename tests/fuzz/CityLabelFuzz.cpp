// Feeds arbitrary bytes to the city-label reader of the map pictures; every label it keeps must
// hold a rank no lower than the least one drawn.
#include <cstddef>
#include <cstdint>

#include "VeltranoBaseFramework/maps/pictures/OVMapCityParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vbase::OVMapCityParser parser;
    const auto labels = parser.parseCityFile(pf::Data(data, data + size));
    for (const auto& label : labels) {
        if (!label || label->level() > vbase::OVMapCityParser::kMaxRank) __builtin_trap();
        (void)label->name();
    }
    return 0;
}
