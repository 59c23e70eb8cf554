// Feeds arbitrary bytes to the map menu reader and makes the map screen's choices on the menu:
// the automatic group, the layers of every group for a few rectangles, the region names, the
// group of a jump to each layer, and the layers that cover a place.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Veltrano/maps/screen/OVMapViewController.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuFeedParser.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Checks rules that tie the map screen's choices together for whatever menu the bytes yield: a
// group chosen automatically has layers for the same rectangle, region names ascend, and a jump
// ends in a group. The consumer keeps the parser's result; its menu stays empty if none arrives,
// and the checks then run on an empty menu. A broken rule traps, while calls cast to void are made
// just to run them.
class Consumer : public vbase::MapParserDelegate {
public:
    pf::Array menu;
    void didFinishDownloadWithResult(const pf::Object& /*parser*/, const pf::Array& result) override { menu = result; }
    void didFailWithError(const pf::Object& /*parser*/, const pf::Error& /*error*/) override {}
};

using app::OVMapViewController;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parser = std::make_shared<vbase::MapMenuFeedParser>();
    auto consumer = std::make_shared<Consumer>();
    parser->setDelegate(consumer);
    parser->parseData(pf::Data(data, data + size));
    pf::RunLoop::main().runUntilIdle();
    const pf::Array& menu = consumer->menu;

    // A corner as longitude and latitude, then a signed width and height: the first runs from 5 to
    // 15 east and from 55 down to 47 north, the second spans the globe, the third has no extent.
    const vbase::MapRect rects[] = {{{5, 55}, 10, -8}, {{-180, 90}, 360, -180}, {{0, 0}, 0, 0}};
    for (const auto& rect : rects) {
        if (auto place = OVMapViewController::automaticGroup(menu, rect)) {
            // The null test comes first, as the second operand dereferences the group.
            if (!place->group || OVMapViewController::availableParametersFromGroup(*place->group, rect).empty())
                __builtin_trap();
        }
    }
    auto berlin = std::make_shared<vbase::LocationResult>();
    berlin->setLatitude(vbase::Number(52.5));
    berlin->setLongitude(vbase::Number(13.4));
    berlin->setCountry(vbase::Number(276));
    for (const auto& item : vbase::MapMenuUtilities::menuItems(menu)) {
        auto top = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(item);
        if (!top || !top->items()) continue;
        for (const auto& inner : *top->items()) {
            auto group = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(inner);
            if (!group) continue;
            for (const auto& rect : rects) (void)OVMapViewController::availableParametersFromGroup(*group, rect);
            const auto layers = vbase::MapMenuUtilities::ungroupParameterList(group->items() ? *group->items() : vbase::MapMenuItems{});
            const auto names = OVMapViewController::regionNames(layers, "Automatic");
            // With two or more names the first is exempt, as the "Automatic" entry need not sort
            // with the regions. Three names compare just the second with the third; equal
            // neighbours trap too.
            const std::size_t first = names.size() >= 2 ? 1 : 0;
            for (std::size_t i = first + 1; i < names.size(); ++i) {
                if (!(names[i - 1] < names[i])) __builtin_trap();
            }
            (void)OVMapViewController::filterParametersFromGroup(*group, *berlin);
        }
    }
    for (const auto& layer : vbase::MapMenuUtilities::ungroupParameterList(menu)) {
        if (!layer || !layer->paramID()) continue;
        // Finding no place is accepted; a place without a group is not.
        if (auto place = OVMapViewController::jumpGroup(menu, *layer->paramID()); place && !place->group) __builtin_trap();
    }
    return 0;
}
