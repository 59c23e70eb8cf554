// Feeds arbitrary bytes to the pressure-level menu reader and walks the layers' levels.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "VeltranoBaseFramework/maps/menu/MapGribMenuFeedParser.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "platform/foundation/RunLoop.h"

namespace {

// The entry point gives each input to a new parser, whose delegate callbacks land here. A result
// is flattened from its groups into layers and the size of each level is read; a failure has its
// error's domain read instead. The count starts at zero for each input.
class Consumer : public vbase::MapGribParserDelegate {
public:
    std::size_t seen = 0;
    void didFinishDownloadWithResult(const pf::Object& /*parser*/, const pf::Array& result) override {
        for (const auto& layer : vbase::MapMenuUtilities::ungroupParameterList(result)) {
            // A layer without pressure levels adds nothing.
            if (const auto& levels = layer->pressureLevels()) {
                for (const auto& level : *levels) seen += level.size();
            }
        }
    }
    void didFailWithError(const pf::Object& /*parser*/, const pf::Error& error) override { seen += error.domain().size(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parser = std::make_shared<vbase::MapGribMenuFeedParser>();
    auto consumer = std::make_shared<Consumer>();
    parser->setDelegate(consumer);
    parser->parseData(pf::Data(data, data + size));
    // Drains the main loop while both locals are alive, so a callback queued there still finds its
    // consumer.
    pf::RunLoop::main().runUntilIdle();
    return 0;
}
