// Feeds arbitrary bytes, as a location-information answer, to its reader and on to the detail
// screen's labels and map.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "Veltrano/favourites/detail/OVCityInfoParser.h"
#include "platform/ui/controls/Label.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::shared_ptr<app::FavoriteDetailViewController> screen = [] {
        auto made = app::FavoriteDetailViewController::fromNib();
        made->setIsModal(false);
        made->view();
        return made;
    }();
    app::OVCityInfoParser parser(pf::LocationCoordinate2D{52.5, 13.4});
    parser.parseData(pf::Data(data, data + size));
    screen->updateContents(parser.cityInfo());
    std::size_t seen = screen->outlets().cityCoord->text().size() + screen->outlets().obsDistance->text().size();
    return seen > 0 ? 0 : 0;
}
