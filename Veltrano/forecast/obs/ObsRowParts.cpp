/*
 * Shared helpers for rows that show an observation and a map picture. One decides whether a
 * refresh notification brought a newer record for the row's place; the others write a picture's
 * layer name into the caption or empty it. The time text is left to the caller, who gets the
 * picture's time back.
 */
#include "Veltrano/forecast/obs/ObsRowParts.h"

#include <exception>

#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/forecast/common/MapParallax.h"
#include "Veltrano/shell/mappictures/MapParameterImage.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Notification.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {
namespace {

// Matches by id alone. A place without an id, or a notification without a readable one, counts as
// not concerning the row.
bool tellsOf(const pf::Notification& notification, const vbase::LocationResult& place) {
    if (!place.uid()) return false;
    const auto found = notification.userInfo.find(vbase::WeatherService::kUIDKey);
    if (found == notification.userInfo.end()) return false;
    const auto told = vbase::Number::fromValue(found->second);
    return told && told->integerValue() == place.uid()->integerValue();
}

}  // namespace

bool ObsRowParts::refreshedNewer(const pf::Notification& notification, const vbase::LocationResult* place,
                                 const std::shared_ptr<vbase::WSObs>& obs, const char* row) {
    if (!obs || !place || !tellsOf(notification, *place)) return false;
    // Read before the refresh, because the refresh works on this same object and may change its
    // stamp.
    const auto before = obs->insertDtg();
    try {
        if (auto context = obs->managedObjectContext()) context->refreshObject(obs, false);
    } catch (const std::exception& error) {
        // A record cleaned away meanwhile: the row keeps what it shows.
        pf::Log::write(pf::format("%@ kept its record: %@", std::string(row), std::string(error.what())));
        return false;
    }
    const auto after = obs->insertDtg();
    // An equal stamp is not newer. A record that had no stamp before counts as newer as soon as it
    // has one.
    return after && (!before || *after > *before);
}

std::optional<pf::Date> ObsRowParts::showPicture(const MapCaption& caption, const MapParameterImage& picture) {
    MapParallax::follow(caption.map);
    caption.map.setImage(picture.image);
    // The image is already set at this point; only the texts are blanked when layer or time is
    // missing.
    if (!picture.descriptor || !picture.dtg) {
        caption.title.setText("");
        caption.time.setText("");
        return std::nullopt;
    }
    caption.layer = picture.descriptor->paramID().value_or("");
    // rfind() from position 0 can match only at the start: "rad_eu" counts as radar, "grad" does
    // not.
    const bool radar = caption.layer->rfind("rad", 0) == 0;
    caption.title.setText(radar ? ForecastTexts::localized("Radar") : picture.descriptor->name().value_or(""));
    return picture.dtg;
}

void ObsRowParts::clear(const MapCaption& caption) {
    caption.map.setImage(nullptr);
    caption.title.setText("");
    caption.time.setText("");
    // showPicture() does not unhide the time, so a caller that shows one again has to do it.
    caption.time.setHidden(true);
    caption.layer.reset();
}

}  // namespace app
