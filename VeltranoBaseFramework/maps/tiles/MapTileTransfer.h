#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPURLResponse.h"

namespace pf {
class Image;
}

namespace vbase {

class KEImageDescriptor;

// How one tile transfer ended, decoded once and handed to every load that waited for it.
struct MapTileTransfer {
    enum class Outcome {
        Failed,            // transport error or HTTP status of 400 or more: nothing to keep
        EmptyBody,         // an answer without a body
        Picture,           // the body decodes as a picture
        Container,         // no picture, but a valid tile container the request keeps
        InvalidContainer,  // no picture, kept for the request, and no valid container either
        NotAPicture,       // a layer tile whose body is no picture
    };

    pf::Data body;
    std::optional<pf::HTTPURLResponse> response;
    pf::Error error;
    std::shared_ptr<pf::Image> picture;

    static MapTileTransfer make(pf::Data body, std::optional<pf::HTTPURLResponse> response, pf::Error error);

    bool failed() const;
    // What the transfer means for `request`: pressure-level frames and background tiles keep
    // their body and may be containers; layer tiles must be pictures.
    Outcome outcomeFor(const KEImageDescriptor& request) const;
    // Whether the body belongs on disk for `request`.
    bool isStoredFor(const KEImageDescriptor& request) const;
    // Pressure-level frames and background tiles carry their body along.
    static bool keepsBody(const KEImageDescriptor& request);
};

}  // namespace vbase
