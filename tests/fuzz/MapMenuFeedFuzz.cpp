// Feeds arbitrary bytes to the map menu reader and walks the menu it hands its delegate.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "VeltranoBaseFramework/maps/menu/MapMenuFeedParser.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Touches what the map service touches, so sanitizers see the records.
class Consumer : public vbase::MapParserDelegate {
public:
    std::size_t seen = 0;
    void didFinishDownloadWithResult(const pf::Object& /*parser*/, const pf::Array& result) override {
        for (const auto& layer : vbase::MapMenuUtilities::ungroupParameterList(result)) {
            seen += layer->paramID().value_or("").size() + layer->pattern().value_or("").size();
            if (const auto& area = layer->mapArea(); area && area->boundingRects()) seen += area->boundingRects()->size();
        }
    }
    void didFailWithError(const pf::Object& /*parser*/, const pf::Error& error) override { seen += error.domain().size(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parser = std::make_shared<vbase::MapMenuFeedParser>();
    auto consumer = std::make_shared<Consumer>();
    parser->setDelegate(consumer);
    parser->parseData(pf::Data(data, data + size));
    pf::RunLoop::main().runUntilIdle();
    return 0;
}
