/*
 * Holds the map layers as constant tables and writes them as two XML menus, one of nested groups
 * and one for pressure levels. The same tables answer the lookups that the routes and the frame
 * lists rely on: a layer's kind, the offered levels, the ids of the groups. groups() owns the
 * nested tree, and allLayers() flattens it once into pointers to its entries. menu() walks the
 * tree through writeGroup() and writeLayer(), while pressureLevelMenu() reads the separate flat
 * list kUpperAir.
 */
#include "tools/feed-server/MapMenuGenerator.h"

#include <algorithm>
#include <functional>
#include <string>

#include "tools/feed-server/FeedXMLWriter.h"

namespace tools {

namespace {

struct Region {
    const char* name;
    // Edges in degrees. The constants below fill them by position, so a swapped pair would compile
    // unnoticed.
    double north, west, south, east;
    const char* minZoom;
    const char* maxZoom;
};

constexpr Region kEurope{"Europe", 72.0, -12.0, 34.0, 35.0, "2", "7"};
constexpr Region kGermany{"Germany", 55.1, 5.8, 47.2, 15.1, "4", "9"};
constexpr Region kAlps{"Alps", 48.5, 5.5, 45.5, 16.5, "5", "9"};
constexpr Region kWorld{"World", 85.0, -180.0, -85.0, 180.0, "0", "5"};

struct Layer {
    // Serves as the key of kindOf() and as part of the tile address. The layer tile route takes
    // letters, digits and underscores only, so an id with a hyphen would match no tile route.
    const char* id;
    const char* name;
    const char* description;
    MapMenuGenerator::Kind kind;
    // Points at one of the region constants above. writeLayer() compares the address, so a copy of
    // a region would not count as the same region.
    const Region* region;
    // The legend picture's name below "/maplegends/".
    const char* legend;
    // Country numbers as the location feed gives places theirs (Germany 49).
    const char* countryCodes = nullptr;
    // Null by default, like the country codes, so a row may end after the legend; writeLayer()
    // then leaves the attribute out.
    const char* keAlias = nullptr;
};

struct Group {
    // Also the last part of the help address, whose route takes letters, digits, underscores and
    // hyphens.
    const char* id;
    const char* name;
    const char* groupType;
    const char* prefix;
    // A file name the server draws below "/mapicons/", or the name of a picture the application ships.
    const char* icon;
    const char* description;
    std::vector<Layer> layers;
    // Groups nest through this field, and writeGroup(), collectLayers() and the walk in groupIDs()
    // recurse through it.
    std::vector<Group> groups;
};

using Kind = MapMenuGenerator::Kind;

// The Finnish text of the worldwide cloud product, which the layer menu shows in the user's language.
constexpr const char* kFinnishCloudDescription =
    "3-tunnin pilvipeite ja sateen ennusteet seuraaville 2 päivälle. Saatavilla maailmanlaajuisesti.";

// Observations first, as the map server sends them: one group of type 3 holding the radar and
// infrared groups, an observation-and-forecast group of type 2 and the cloud group; then the
// model forecasts, a group of type 1.
const std::vector<Group>& groups() {
    // Built on first use and constant afterwards. A static inside a function is initialised once
    // even when several threads arrive together.
    static const std::vector<Group> all = {
        {"obs", "Observations", "3", "obs", "observations.png", "Observed weather", {},
         {{"rad", "Radar", "1", "rad", "radar.png", "Precipitation radar",
           {{"rad_eu", "Europe", "Radar composite of Europe", Kind::Radar, &kEurope, "radar", nullptr, "1"},
            {"rad_de", "Germany", "Radar of Germany", Kind::Radar, &kGermany, "radar", "49", "2"},
            {"rad_alps", "Alps", "Radar of the Alps", Kind::Radar, &kAlps, "radar"}},
           {}},
          {"sat-infrared", "Satellite", "1", "sat", "satellite.png", "Satellite pictures",
           {{"sat_eu", "Europe", "Infrared satellite picture of Europe", Kind::Satellite, &kEurope, "clouds"},
            {"sat_world", "World", "Infrared satellite picture of the world", Kind::Satellite, &kWorld, "clouds",
             nullptr, "3"}},
           {}},
          {"temperature", "Temperature", "2", "tt", "temperature.png", kFinnishCloudDescription,
           {{"ttobs_eu", "Measured temperature Europe", "Air temperature measured 2 m above ground", Kind::Observation,
             &kEurope, "temperature"},
            {"ttfc_eu", "Forecast temperature Europe", "Air temperature 2 m above ground", Kind::Forecast, &kEurope,
             "temperature"}},
           {}},
          {"clouds", "Wolken und Niederschlag", "1", "rr", "tb_weather", "Clouds and precipitation worldwide",
           {{"rr_world", "Precipitation world", "Precipitation per hour", Kind::Forecast, &kWorld, "precipitation"}},
           {}}}},
        {"forecast", "Forecast", "1", "fc", "forecast.png", "Model forecasts",
         {{"tt_eu", "Temperature Europe", "Air temperature 2 m above ground", Kind::Forecast, &kEurope, "temperature"},
          {"tt_world", "Temperature world", "Air temperature 2 m above ground", Kind::Forecast, &kWorld, "temperature"},
          {"rr_eu", "Precipitation Europe", "Precipitation per hour", Kind::Forecast, &kEurope, "precipitation"},
          {"ff_eu", "Wind Europe", "Wind 10 m above ground", Kind::Forecast, &kEurope, "wind"}},
         {}},
    };
    return all;
}

// Every layer of the menu, in menu order.
void collectLayers(const std::vector<Group>& from, std::vector<const Layer*>& into) {
    for (const Group& group : from) {
        // A group's own layers come before those of its inner groups, whereas writeGroup() writes
        // the inner groups first. The two orders agree because no group in the table holds both.
        for (const Layer& layer : group.layers) into.push_back(&layer);
        collectLayers(group.groups, into);
    }
}

const std::vector<const Layer*>& allLayers() {
    // Calling groups() here makes sure the tree exists first. The pointers refer to elements of
    // its vectors, so they stay valid only as long as groups() returns that one unchanged tree and
    // not a copy.
    static const std::vector<const Layer*> all = [] {
        std::vector<const Layer*> layers;
        collectLayers(groups(), layers);
        return layers;
    }();
    return all;
}

struct UpperAirLayer {
    const char* id;
    const char* name;
    const char* legend;
};

// These layers all cover kWorld and share one set of levels, so a row holds only what differs. The
// id also begins each frame's file name.
constexpr UpperAirLayer kUpperAir[] = {
    {"gfs_tt", "Temperature", "temperature"},
    {"gfs_ff", "Wind", "wind"},
    {"gfs_gh", "Geopotential height", "geopotential"},
};

std::string degrees(double value) {
    std::string text = std::to_string(value);
    // to_string() writes six decimals: 55.1 arrives as 55.100000 and is cut to 55.1. The point
    // stops the cut, so -180.000000 becomes "-180." and keeps its last zero; the next line drops
    // the bare point.
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// The first corner is the north-west one, the second the south-east: Germany gives 55.1 and 5.8,
// then 47.2 and 15.1.
FeedXMLWriter::Attributes rectAttributes(const Region& r) {
    return {{"latitude1", degrees(r.north)},
            {"longitude1", degrees(r.west)},
            {"latitude2", degrees(r.south)},
            {"longitude2", degrees(r.east)}};
}

FeedXMLWriter::Attributes areaAttributes(const Region& r) {
    return {{"name", r.name}, {"minZoom", r.minZoom}, {"maxZoom", r.maxZoom}};
}

void writeLayer(FeedXMLWriter& xml, const Layer& layer, const std::string& base) {
    // Forecast layers get opacity 0.7 and are marked as forecasts; radar, satellite and
    // observation layers get 0.85.
    const bool forecast = layer.kind == Kind::Forecast;
    // baseURL and pattern together have to fit the layer tile route: for rad_eu that is
    // /maptiles/rad_eu/, then time, level, column and row. The preview goes to layers whose region
    // is kEurope itself.
    FeedXMLWriter::Attributes attributes{{"id", layer.id},
                                         {"name", layer.name},
                                         {"description", layer.description},
                                         {"transparent", "1"},
                                         {"baseURL", base + "/maptiles/" + layer.id + "/"},
                                         {"pattern", "$dtg/$lvl/$col/$row.png"},
                                         {"preview", layer.region == &kEurope ? "YES" : "NO"},
                                         {"opacity", forecast ? "0.7" : "0.85"},
                                         {"legend", MapMenuGenerator::legendAddress(base, layer.legend)},
                                         {"forecast", forecast ? "true" : "false"}};
    if (layer.keAlias) attributes.emplace_back("kealias", layer.keAlias);
    // The attributes are handed over with the start of the element, so the optional kealias has to
    // be added before this call.
    xml.startElement("MapParameterDescriptor", attributes);
    if (layer.countryCodes) xml.emptyElement("Country", {{"code", layer.countryCodes}});
    xml.startElement("MapArea", areaAttributes(*layer.region));
    xml.emptyElement("BoundingRect", rectAttributes(*layer.region));
    // Ends MapArea, and the next call ends MapParameterDescriptor; Country and BoundingRect are
    // empty elements and need no end.
    xml.endElement();
    xml.endElement();
}

void writeGroup(FeedXMLWriter& xml, const Group& group, const std::string& base) {
    // moreInfo leads to a help page that is served for the ids groupIDs() collects from this same
    // tree, so a group added to the table gets its page without further work.
    xml.startElement("MapGroup", {{"id", group.id},
                                  {"name", group.name},
                                  {"groupType", group.groupType},
                                  {"prefix", group.prefix},
                                  {"iconImg", group.icon},
                                  {"description", group.description},
                                  {"moreInfo", base + "/help/" + group.id}});
    for (const Group& inner : group.groups) writeGroup(xml, inner, base);
    for (const Layer& layer : group.layers) writeLayer(xml, layer, base);
    xml.endElement();
}

// The indentation is fixed to the depth at which pressureLevelMenu() inserts the block. Each
// upper-air layer gets the same list.
std::string levelsXML() {
    std::string xml = "      <PressureLevels>\n";
    for (const std::int32_t level : MapMenuGenerator::kPressureLevels) {
        xml += "        <Level>" + std::to_string(level) + "</Level>\n";
    }
    return xml + "      </PressureLevels>\n";
}

// Begins with a space, so calls can be chained straight after an element's name. The value is
// escaped but the name is not, so it must already be a valid XML name.
std::string attribute(const char* name, std::string_view value) {
    return std::string(" ") + name + "=\"" + FeedXMLWriter::escaped(value) + "\"";
}

}  // namespace

std::string MapMenuGenerator::menu(std::string_view baseURL) {
    const std::string base(baseURL);
    FeedXMLWriter xml;
    xml.startElement("MapService");
    xml.emptyElement("Config", {{"version", kConfigVersion},
                                {"backgroundBaseURL", base + "/maptiles/background"},
                                {"ext", ".jpg"},
                                {"iconBaseURL", base + "/mapicons/"}});
    for (const Group& group : groups()) writeGroup(xml, group, base);
    return xml.finish();
}

// Written by hand: its levels are element text, which the attribute writer does not make.
std::string MapMenuGenerator::pressureLevelMenu(std::string_view baseURL) {
    const std::string base(baseURL);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MapService>\n";
    xml += "  <Config" + attribute("version", "1") + attribute("iconBaseURL", base + "/mapicons/") + "/>\n";
    xml += "  <MapGroup" + attribute("name", "Upper air") + attribute("groupType", "2") + attribute("prefix", "gfs") +
           attribute("iconImg", "upperair.png") + attribute("description", "Global model on pressure levels") + ">\n";
    for (const UpperAirLayer& layer : kUpperAir) {
        // The pattern is the file name alone: each frame of pressureLevelFrameList() carries a
        // filename attribute, and the upper-air route serves that name below this baseURL.
        xml += "    <MapParameterDescriptor" + attribute("id", layer.id) + attribute("name", layer.name) +
               attribute("transparent", "1") + attribute("baseURL", base + "/maptiles/upperair/") +
               attribute("pattern", "$filename") + attribute("opacity", "0.7") +
               attribute("legend", legendAddress(base, layer.legend)) +
               attribute("forecast", "true") + ">\n";
        xml += "      <MapArea" + attribute("name", kWorld.name) + attribute("minZoom", kWorld.minZoom) +
               attribute("maxZoom", kWorld.maxZoom) + ">\n";
        xml += "        <BoundingRect";
        // Takes the same corner attributes as the other menu and turns the pairs into text, since
        // no writer is at work here.
        for (const auto& [name, value] : rectAttributes(kWorld)) xml += attribute(name.c_str(), value);
        xml += "/>\n      </MapArea>\n" + levelsXML() + "    </MapParameterDescriptor>\n";
    }
    return xml + "  </MapGroup>\n</MapService>\n";
}

std::optional<MapMenuGenerator::Kind> MapMenuGenerator::kindOf(std::string_view layerID) {
    // The first match wins, so an id has to be unique across the tree and kUpperAir; a repeat in
    // kUpperAir would never be reached. rr_world gives Forecast, gfs_ff gives UpperAir.
    for (const Layer* layer : allLayers()) {
        if (layerID == layer->id) return layer->kind;
    }
    for (const UpperAirLayer& layer : kUpperAir) {
        if (layerID == layer.id) return Kind::UpperAir;
    }
    return std::nullopt;
}

// Matches exactly: a value between two offered levels is not accepted.
bool MapMenuGenerator::isPressureLevel(std::int32_t level) {
    return std::find(std::begin(kPressureLevels), std::end(kPressureLevels), level) != std::end(kPressureLevels);
}

// Lists the nested menu only; the upper-air ids are absent although kindOf() knows them.
std::vector<std::string> MapMenuGenerator::layerIDs() {
    std::vector<std::string> ids;
    for (const Layer* layer : allLayers()) ids.emplace_back(layer->id);
    return ids;
}

std::vector<std::string> MapMenuGenerator::groupIDs() {
    std::vector<std::string> ids;
    // A lambda held in an auto variable cannot call itself by name, so std::function gives it a
    // declared type. A parent comes before its inner groups: obs, rad, sat-infrared, temperature,
    // clouds, forecast.
    const std::function<void(const std::vector<Group>&)> walk = [&](const std::vector<Group>& from) {
        for (const Group& group : from) {
            ids.emplace_back(group.id);
            walk(group.groups);
        }
    };
    walk(groups());
    return ids;
}

// Both menus use this, so their legend addresses keep the form the legend route expects. The base
// must come without a final slash, or the address would hold two in a row.
std::string MapMenuGenerator::legendAddress(std::string_view baseURL, std::string_view legend) {
    return std::string(baseURL) + "/maplegends/" + std::string(legend) + ".png";
}

}  // namespace tools
