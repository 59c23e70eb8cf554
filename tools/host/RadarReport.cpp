/*
 * Gets the radar picture in two calls that hand over through members. start() makes the map
 * service, checks the place against the radar layer and asks for the PNG; finish() waits for the
 * outcome and releases the service. finish() tells from `outside_` and `outcome_` how start()
 * ended: a place outside the area needs no picture and gives true, no outcome means that no
 * picture was asked for and gives false.
 */
#include "tools/host/RadarReport.h"

#include <atomic>
#include <cctype>
#include <iostream>
#include <optional>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/pictures/MapPlacePicture.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/RunLoop.h"
#include "tools/host/HostTexts.h"
#include "tools/host/MapCoverage.h"
#include "tools/host/MainLoopWait.h"

namespace host {
namespace {

// Letters of other scripts (bytes of 0x80 and above) stay as they are: file names are UTF-8.
std::string slugOf(const std::string& name) {
    std::string slug;
    for (const char c : name) {
        // std::isalnum and std::tolower are undefined for negative values other than EOF, and a
        // plain char from 0x80 on can be negative.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || std::isalnum(byte)) {
            slug += static_cast<char>(std::tolower(byte));
        } else if (!slug.empty() && slug.back() != '-') {
            // A run of other characters gives a single dash, and none at the start: "St. Moritz
            // (CH)" is "st-moritz-ch-" after this loop, and the next one drops the last dash.
            slug += '-';
        }
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    return slug;
}

// The radar layer of the map menu; null, with the reason on standard error, without it.
std::shared_ptr<vbase::MapParameterDescriptor> radarLayer(vbase::MapService& service) {
    // Held by the block too, which may answer twice (a kept menu, then a new one).
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // The block tells that an answer came, not whether it held a menu; the lookup of the layer
    // below settles that.
    service.startMapParameterMenuDownload([answered](std::optional<pf::Array>) { *answered = true; });
    if (!MainLoopWait::until([&] { return answered->load(); }, RadarReport::kLimitSeconds, "the map menu")) {
        return nullptr;
    }
    auto layer = service.parameterDescriptorForParameterID(RadarReport::kLayerID);
    if (!layer) std::cerr << "host: the map menu has no layer " << RadarReport::kLayerID << "\n";
    return layer;
}

}  // namespace

RadarReport::RadarReport(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                         std::weak_ptr<vbase::MapServiceDelegate> delegate)
    : location_(std::move(location)), folder_(std::move(folder)), delegate_(std::move(delegate)) {}

std::string RadarReport::fileNameFor(const vbase::LocationResult& location) {
    std::string slug = slugOf(location.name().value_or(""));
    // A name made of signs alone, such as "?!", ends up here as well. Without an identifier
    // either, the file is "radar-0.png".
    if (slug.empty()) slug = std::to_string(location.uid() ? location.uid()->integerValue() : 0);
    return "radar-" + slug + ".png";
}

void RadarReport::start(std::ostream& out) {
    service_ = std::make_shared<vbase::MapService>();
    service_->setServiceDelegate(delegate_);
    const auto layer = radarLayer(*service_);
    if (!layer) return;
    if (!MapCoverage::covers(*layer, location_->coordinate())) {
        const auto& mapArea = layer->mapArea();
        const std::string area = mapArea && mapArea->name() ? *mapArea->name() : layer->name().value_or("-");
        out << "\n"
            << HostTexts::format("Radar: %@ lies outside the radar's area (%@)",
                                 location_->name().value_or(HostTexts::text("the location")), area)
            << "\n";
        outside_ = true;
        return;
    }
    // The picture of an earlier run goes first, so a file there afterwards is this run's.
    std::error_code ignored;
    // With the error code a removal that fails does not throw.
    std::filesystem::remove(file(), ignored);
    const vbase::LocationCoordinate2D place = location_->coordinate();
    // Has three states: empty while the picture is under way, holding a false Error when it came
    // without trouble, holding a true one otherwise.
    outcome_ = std::make_shared<std::optional<pf::Error>>();
    vbase::MapPlacePicture::writePNG(service_, {.layerID = kLayerID, .longitude = place.longitude, .latitude = place.latitude},
                                     file(), [outcome = outcome_](pf::Error error) { *outcome = std::move(error); });
}

std::filesystem::path RadarReport::file() const { return std::filesystem::absolute(folder_ / fileNameFor(*location_)); }

bool RadarReport::finish(std::ostream& out) {
    if (outside_) return true;
    if (!outcome_) return false;
    const auto outcome = outcome_;
    bool written = MainLoopWait::until([&] { return outcome->has_value(); }, kLimitSeconds, "the radar picture");
    // The file decides, not the error: a picture that came with an error but is on disk still
    // counts as written.
    if (written && !std::filesystem::exists(file())) {
        std::cerr << "host: no radar picture: " << (*outcome)->description() << "\n";
        written = false;
    } else if (written && **outcome) {
        std::cerr << "host: the radar picture lacks tiles: " << (*outcome)->description() << "\n";
    }
    // Tile downloads the picture no longer waits for end with the service, not after it.
    pf::RunLoop::main().runUntil([&] { return !service_->hasPendingDownloads(); }, kLimitSeconds);
    // The loop above uses the service, so waiting for another picture takes a new start() first.
    service_.reset();
    if (written) out << "\n" << HostTexts::format("Radar: %@", file().string()) << "\n";
    return written;
}

}  // namespace host
