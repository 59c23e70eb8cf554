// Feeds one to three frame lists (arbitrary bytes, cut at NUL bytes) through the frame-list reader
// and cuts and merges them as the map screen does: the merged times rise strictly, each carries
// the modification time of the first list holding it, and the last observation lies inside.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Veltrano/maps/screen/MapFrameWindow.h"
#include "VeltranoBaseFramework/maps/frames/MapFrameList.h"
#include "VeltranoBaseFramework/maps/frames/ProductionFeedParser.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Holds the frames of one parse. A failed parse leaves the list empty, so rejected bytes go on as
// a list without frames.
class Consumer : public vbase::ProductionParserDelegate {
public:
    pf::Array frames;
    void didFinishDownloadWithResult(const pf::Object& /*parser*/, const pf::Dictionary& result) override {
        frames = vbase::MapFrameList::frameDictionaries(pf::Value(result));
    }
    void didFailWithError(const pf::Object& /*parser*/, const pf::Error& /*error*/) override {}
};

// The run loop is drained before the frames are read, so a result the parser queues there has
// arrived by then.
pf::Array parse(const std::uint8_t* data, std::size_t size) {
    auto parser = std::make_shared<vbase::ProductionFeedParser>();
    auto consumer = std::make_shared<Consumer>();
    parser->setDelegate(consumer);
    parser->parseData(pf::Data(data, data + size));
    pf::RunLoop::main().runUntilIdle();
    return consumer->frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first two bytes set the step count and the clock; the lists start at the third.
    if (size < 2) return 0;
    // Read as signed, so byte 255 gives -1 and the cut also meets negative counts.
    const std::int64_t steps = static_cast<std::int8_t>(data[0]);
    const pf::Date now(1'700'000'000.0 + data[1] * 3600.0);
    std::vector<app::MapFrameWindow::Frames> lists;
    const std::uint8_t* begin = data + 2;
    const std::uint8_t* end = data + size;
    // Equality still runs the body: two bytes alone, or a NUL at the very end, give one more,
    // empty list. The break below keeps begin from passing end.
    while (lists.size() < 3 && begin <= end) {
        const std::uint8_t* cut = std::find(begin, end, std::uint8_t{0});
        const auto all = app::MapFrameWindow::frames(parse(begin, static_cast<std::size_t>(cut - begin)));
        const auto window = app::MapFrameWindow::cut(all, steps, now);
        if (window.dtgs.size() != window.mtimes.size() || window.dtgs.size() > all.dtgs.size()) __builtin_trap();
        // A count of zero or less is held to the limit of one step, so -1 allows kFramesPerStep
        // frames.
        if (window.dtgs.size() > static_cast<std::size_t>(app::MapFrameWindow::kFramesPerStep * std::max<std::int64_t>(steps, 1)))
            __builtin_trap();
        lists.push_back(window);
        if (cut == end) break;
        begin = cut + 1;
    }
    const auto merged = app::MapFrameWindow::merge(lists);
    if (merged.mtimes.size() != merged.dtgs.size()) __builtin_trap();
    // Strict order also rules out duplicates: a time held by two lists may appear only once.
    for (std::size_t i = 1; i < merged.dtgs.size(); ++i) {
        if (!(merged.dtgs[i - 1] < merged.dtgs[i])) __builtin_trap();
    }
    if (merged.lastObsIndex && (*merged.lastObsIndex < 0 || static_cast<std::size_t>(*merged.lastObsIndex) >= merged.dtgs.size()))
        __builtin_trap();
    // The break stops at the first list holding the time; later lists may carry another
    // modification time for it.
    for (std::size_t i = 0; i < merged.dtgs.size(); ++i) {
        for (const auto& list : lists) {
            const auto found = std::find(list.dtgs.begin(), list.dtgs.end(), merged.dtgs[i]);
            if (found == list.dtgs.end()) continue;
            if (!(list.mtimes[static_cast<std::size_t>(found - list.dtgs.begin())] == merged.mtimes[i])) __builtin_trap();
            break;
        }
    }
    return 0;
}
