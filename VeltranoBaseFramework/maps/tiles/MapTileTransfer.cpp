/*
 * Turns the raw result of a tile request into one shared answer and judges it against the request
 * it is asked about. The body is decoded once when the transfer is made; outcomeFor then weighs
 * that result with what the request needs, and isStoredFor derives the disk decision from the
 * outcome.
 */
#include "VeltranoBaseFramework/maps/tiles/MapTileTransfer.h"

#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "VeltranoBaseFramework/maps/tiles/OVGContainer.h"
#include "platform/graphics/Image.h"

namespace vbase {

namespace {

constexpr int kFirstErrorStatus = 400;

}  // namespace

MapTileTransfer MapTileTransfer::make(pf::Data body, std::optional<pf::HTTPURLResponse> response, pf::Error error) {
    MapTileTransfer transfer{std::move(body), std::move(response), std::move(error), nullptr};
    if (transfer.failed() || transfer.body.empty()) return transfer;
    if (auto picture = pf::Image::decode(transfer.body)) transfer.picture = std::make_shared<pf::Image>(std::move(*picture));
    return transfer;
}

bool MapTileTransfer::failed() const {
    // A missing response counts as a failure even without an error; status 399 passes, 400 does
    // not.
    return error || !response || response->statusCode() >= kFirstErrorStatus;
}

bool MapTileTransfer::keepsBody(const KEImageDescriptor& request) {
    return request.filename() || !request.dtg();
}

MapTileTransfer::Outcome MapTileTransfer::outcomeFor(const KEImageDescriptor& request) const {
    if (failed()) return Outcome::Failed;
    if (body.empty()) return Outcome::EmptyBody;
    // Pictures are tested before containers, so a body that decodes is not parsed as a container.
    if (picture) return Outcome::Picture;
    if (!keepsBody(request)) return Outcome::NotAPicture;
    return OVGContainer::validateOVG(body) ? Outcome::Container : Outcome::InvalidContainer;
}

bool MapTileTransfer::isStoredFor(const KEImageDescriptor& request) const {
    const Outcome outcome = outcomeFor(request);
    return outcome == Outcome::Picture || outcome == Outcome::Container;
}

}  // namespace vbase
