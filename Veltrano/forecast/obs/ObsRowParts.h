#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace pf {
struct Notification;
}
namespace pf::ui {
class ImageView;
class Label;
}
namespace vbase {
class LocationResult;
class WSObs;
}

namespace app {

struct MapParameterImage;

// What the observation rows of both looks and the map preview share: when a stored observation
// is worth showing again, and the map picture's caption.
class ObsRowParts {
public:
    ObsRowParts() = delete;

    // The row's views of the map picture, and the layer it keeps for a tap.
    struct MapCaption {
        pf::ui::ImageView& map;
        pf::ui::Label& title;
        pf::ui::Label& time;
        std::optional<std::string>& layer;
    };

    // After a merge the notification tells of: the observation as stored now. True when it is for
    // the row's place and was stored later than what the row shows. A record the store no longer
    // holds, or cannot give back, answers false: the row keeps what it shows. `row` names the row
    // in the log.
    static bool refreshedNewer(const pf::Notification& notification, const vbase::LocationResult* place,
                               const std::shared_ptr<vbase::WSObs>& obs, const char* row);
    // The picture (following the tilt setting), titled "Radar" for a radar layer and by the layer's
    // name otherwise. Answers the picture's time for the row to show; a picture without layer or
    // time answers none and leaves both captions empty.
    static std::optional<pf::Date> showPicture(const MapCaption& caption, const MapParameterImage& picture);
    // No picture, captions or layer, until the place's own picture comes.
    static void clear(const MapCaption& caption);
};

}  // namespace app
