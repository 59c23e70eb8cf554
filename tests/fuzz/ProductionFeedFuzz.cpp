// Feeds arbitrary bytes to the frame-list reader and pairs the frames as the map service does.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "VeltranoBaseFramework/maps/frames/MapFrameList.h"
#include "VeltranoBaseFramework/maps/frames/ProductionFeedParser.h"
#include "platform/foundation/RunLoop.h"

namespace {

// The entry point gives each input to a new parser and then drains the main run loop. A result
// goes through both frame helpers, and the sizes of what they return are added up; a failure has
// its error's domain read instead.
class Consumer : public vbase::ProductionParserDelegate {
public:
    std::size_t seen = 0;
    void didFinishDownloadWithResult(const pf::Object& /*parser*/, const pf::Dictionary& result) override {
        // Both helpers take a value, so the dictionary is wrapped once for the two calls.
        const pf::Value content(result);
        seen += vbase::MapFrameList::frameDictionaries(content).size() +
                vbase::MapFrameList::frameTimeWindow(content).size();
    }
    void didFailWithError(const pf::Object& /*parser*/, const pf::Error& error) override { seen += error.domain().size(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parser = std::make_shared<vbase::ProductionFeedParser>();
    auto consumer = std::make_shared<Consumer>();
    parser->setDelegate(consumer);
    parser->parseData(pf::Data(data, data + size));
    // Runs before the locals go, so queued callbacks find them alive.
    pf::RunLoop::main().runUntilIdle();
    return 0;
}
