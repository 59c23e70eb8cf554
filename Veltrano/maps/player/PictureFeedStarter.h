#pragma once

#include <optional>
#include <string>

#include "Veltrano/maps/player/OVPicXMLLoad.h"
#include "Veltrano/shell/neighbours/ShellNeighbours.h"

namespace app {

// The central store's way into the picture-list feed: each start is one `OVPicXMLLoad` request
// with the application's register, parse queue and feed host.
class PictureFeedStarter : public PictureListStarter {
public:
    explicit PictureFeedStarter(OVPicXMLLoad::Setup setup) : setup_(std::move(setup)) {}

    void loadWithObject(const vbase::LocationResult& location, const std::optional<std::string>& type) override {
        OVPicXMLLoad::loadWithObject(location, type, setup_);
    }

private:
    OVPicXMLLoad::Setup setup_;
};

}  // namespace app
