#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

namespace mapstest {

inline std::string areaXML(const std::string& name, double north, double west, double south, double east) {
    return "<MapArea name=\"" + name + "\" minZoom=\"0\" maxZoom=\"5\"><BoundingRect latitude1=\"" +
           std::to_string(north) + "\" longitude1=\"" + std::to_string(west) + "\" latitude2=\"" +
           std::to_string(south) + "\" longitude2=\"" + std::to_string(east) + "\"/></MapArea>";
}

// `base` ending in "/maptiles/" names the feed server's tiles of the layer.
inline std::string layerXML(const std::string& id, const std::string& area, const std::string& extra = "",
                            std::string base = "http://127.0.0.1:1/") {
    if (base.ends_with("/maptiles/")) base += id + "/";
    return "<MapParameterDescriptor id=\"" + id + "\" name=\"" + id + "\" baseURL=\"" + base +
           "\" pattern=\"$dtg/$lvl/$col/$row.png\"" + extra + ">" + area + "</MapParameterDescriptor>";
}

// A menu as the map server sends it: a top-level group of type 3 holding the radar and infrared
// groups and an observation-and-forecast group of type 2, then a forecast group of type 1. The
// infrared layer covers the world, or Europe only. `radarExtra` goes into the radar layer's
// element.
inline std::string cannedMenu(bool worldSatellite = true,
                              const std::string& radarExtra = " legend=\"http://127.0.0.1:1/legend.png\"",
                              const std::string& tileBase = "http://127.0.0.1:1/",
                              const std::string& background = "") {
    const std::string europe = areaXML("Europe", 72, -12, 34, 35);
    const std::string world = areaXML("World", 85, -180, -85, 180);
    const std::string config = background.empty() ? "<Config version=\"3\"/>"
                                                   : "<Config version=\"3\" backgroundBaseURL=\"" + background +
                                                         "\" ext=\".jpg\"/>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MapService>" + config +
           "<MapGroup id=\"obs\" name=\"Observations\" groupType=\"3\" prefix=\"obs\">"
           "<MapGroup id=\"rad\" name=\"Radar\" groupType=\"1\" prefix=\"rad\">" +
           layerXML("rad_de", areaXML("Germany", 55.1, 5.8, 47.2, 15.1), radarExtra, tileBase) +
           layerXML("rad_alps", areaXML("Alps", 48.5, 5.5, 45.5, 16.5), "", tileBase) +
           "</MapGroup><MapGroup id=\"sat-infrared\" name=\"Satellite\" groupType=\"1\" prefix=\"sat\">" +
           layerXML("sat_world", worldSatellite ? world : europe, "", tileBase) +
           "</MapGroup><MapGroup id=\"temperature\" name=\"Temperature\" groupType=\"2\" prefix=\"tt\">" +
           layerXML("ttobs_eu", europe, "", tileBase) + layerXML("ttfc_eu", europe, "", tileBase) +
           "</MapGroup></MapGroup><MapGroup id=\"forecast\" name=\"Forecast\" groupType=\"1\" prefix=\"fc\">" +
           layerXML("fc_world", world, "", tileBase) + "</MapGroup></MapService>";
}

// A frame list of `layer` with one frame at each of the times (and a modification time a minute
// after it, so that each frame's own is recognisable).
inline std::string frameListXML(const std::string& layer, const std::vector<pf::Date>& times) {
    pf::DateFormatter format;
    format.setDateFormat("yyyy-MM-dd'T'HH:mm:ssZ");
    format.setTimeZone(pf::TimeZone::utc());
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MapService><MapParameterProductionFeed parameter=\"" +
                      layer + "\">";
    for (const pf::Date& time : times) {
        xml += "<Time dtg=\"" + format.stringFromDate(time) + "\" mtime=\"" +
               format.stringFromDate(pf::Date(time.timeIntervalSince1970() + 60)) + "\"/>";
    }
    return xml + "</MapParameterProductionFeed></MapService>";
}

// `count` frames `step` seconds apart, frame `nowIndex` at `now`.
inline std::vector<pf::Date> framesAround(pf::Date now, int count, int nowIndex, double step = 300) {
    std::vector<pf::Date> times;
    for (int i = 0; i < count; ++i) times.emplace_back(now.timeIntervalSince1970() + (i - nowIndex) * step);
    return times;
}

}  // namespace mapstest
