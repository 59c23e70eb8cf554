// Feeds arbitrary bytes to both readers of the search feed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "VeltranoBaseFramework/data/search/CitySearchParser.h"
#include "VeltranoBaseFramework/data/search/SearchParser.h"

namespace {

// Touches every place read, so sanitizers see the records the readers built.
std::size_t consume(const pf::Dictionary& result) {
    std::size_t seen = 0;
    for (const auto& [key, value] : result) {
        seen += key.size();
        const pf::Array* places = value.array();
        // A value that is no array has no places to walk: an object has its description read, and
        // other kinds add only their key's length.
        if (!places) {
            if (const auto* object = value.object()) seen += (*object)->description().size();
            continue;
        }
        for (const pf::Value& entry : *places) {
            if (auto place = entry.objectAs<vbase::LocationResult>()) {
                // A missing name counts as empty, and validity adds one: a valid place named
                // "Rome" adds 4 + 1 = 5.
                seen += place->name().value_or("").size() + (place->checkValidity() ? 1 : 0);
            }
        }
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pf::Data body(data, data + size);
    // The callback captures nothing, so it depends on no local of this call; without a result it
    // does nothing.
    std::make_shared<vbase::SearchParser>()->readAnswer(body, [](std::optional<pf::Dictionary> result, pf::Error) {
        if (result) consume(*result);
    });
    vbase::CitySearchParser second;
    consume(second.parseData(body));
    return 0;
}
