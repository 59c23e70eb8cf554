#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/graphics/text/TextMeasurer.h"

namespace pf::ui {
class Label;
class View;
}
namespace vbase {
class OVMapCityAnnotation;
}

namespace app {

class MapScrollView;

// The cities of the tiled map: a small marker per city (its look by the city's rank), the name
// beside it and, for chosen cities, a weather badge above it. Markers sit on the map view itself,
// not in its zooming content, so they keep their size; they come and go as the map screen asks,
// each only where it meets no marker already shown (the earlier wins), and fade in. A city of
// rank n shows from resolution level n on; ranks 5 and above never show.
//
// Two cities are the same when both have an identifier with the same integer value; a city
// without one is only itself. The lists change together: a city is listed exactly while its
// marker is on the map, and the marker at index i belongs to the city at index i.
//
// A pan replaces most markers, and a marker costs more to make than to move: a marker that leaves
// the map is kept, with its dot and the label it held (out of it), for a city of a later pass with
// the same dot, and is then placed and faded in as a new one. It shows no trace of its last city:
// its badge went, and its label shows the new name or is not there. The markers kept go when a
// pass shows no city at all and on a memory warning.
//
// Part of MapScrollView; main thread only.
class MapCityMarkers {
public:
    using City = std::shared_ptr<vbase::OVMapCityAnnotation>;
    using Cities = std::vector<City>;
    using ViewPtr = std::shared_ptr<pf::ui::View>;

    static constexpr double kFadeDuration = 0.2;
    static constexpr double kLabelFontSize = 15;
    static constexpr double kLabelStrokeWidth = -5;
    static constexpr int kFirstHiddenLevel = 5;
    static constexpr pf::Rect kBadgeFrame{-32, -28, 48, 48};

    explicit MapCityMarkers(MapScrollView& map);
    ~MapCityMarkers();
    MapCityMarkers(const MapCityMarkers&) = delete;
    MapCityMarkers& operator=(const MapCityMarkers&) = delete;

    // The marker set becomes `cities` (none: no marker), then the badges follow `weatherCities`
    // and labels are added where they fit, both at once.
    void addLocations(const std::optional<Cities>& cities, const std::optional<Cities>& weatherCities);
    // The same markers as bare dots, fading in over `duration`; no badges or labels.
    void displayLocations(const std::optional<Cities>& cities, double duration);
    // A label beside each marker that has none, where it meets no other marker or what it holds.
    void displayLabelsAnimateDuration(double duration);
    void removeLabels();
    // Badges on the listed cities of `weatherCities` where they fit, none on the others; without
    // a list no badge at all.
    void displayWeatherLocations(const std::optional<Cities>& weatherCities, double duration);
    // A badge with the city's newest observation, for a city with an identifier of 1 or more.
    void addWeatherLocation(const City& city, pf::ui::View& marker, double duration);
    void removeWeatherLocations();
    // Every marker off the map, the lists empty (each zoom step).
    void removeAll();
    // Lets the markers kept for later passes go.
    void emptyPool();
    // The map moved under the markers (centred again in a view of another size): they follow it.
    void moveBy(const pf::Point& delta);

    const Cities& locations() const { return locations_; }
    const std::vector<ViewPtr>& locationViews() const { return locationViews_; }
    // Made empty and never filled: labels are found inside the markers.
    const std::vector<ViewPtr>& locationLabelViews() const { return locationLabelViews_; }
    // The markers by the integer value of the city's identifier (cities without one have none).
    const std::map<std::int64_t, ViewPtr>& locationViewsForLocation() const { return locationViewsForLocation_; }
    bool displaysWeather() const { return displaysWeather_; }
    void setDisplaysWeather(bool displays) { displaysWeather_ = displays; }
    const pf::Color& markerColour() const { return yellow_; }

    // Whether the two records stand for one city.
    static bool sameCity(const vbase::OVMapCityAnnotation& a, const vbase::OVMapCityAnnotation& b);
    // The label and badge a marker holds, if any.
    static pf::ui::View* labelOf(const pf::ui::View& marker);
    static pf::ui::View* badgeOf(const pf::ui::View& marker);

private:
    enum class Form { WithDot, DotOnly };
    // What a shown marker keeps beside the lists (same index): the look of its dot (the rank it
    // stands for, 0 for a bare dot, which is not kept) and, while it holds no label, the label it
    // held last.
    struct Kept {
        int look = 0;
        std::shared_ptr<pf::ui::Label> label;
    };
    // A marker off the map, waiting for a city of its look.
    struct Spare {
        ViewPtr marker;
        std::shared_ptr<pf::ui::Label> label;
    };
    std::optional<std::size_t> indexOf(const vbase::OVMapCityAnnotation& city) const;
    void updateMarkers(const Cities& cities, Form form, double duration);
    void removeCityAt(std::size_t index);
    // Off the map holding its dot alone; its label waits beside it.
    static Spare park(const ViewPtr& marker, std::shared_ptr<pf::ui::Label> label);
    // Where a city's marker goes on the map, or none when the city cannot have one.
    std::optional<pf::Rect> markerFrame(const vbase::OVMapCityAnnotation& city) const;
    // A marker of the city's look at `frame`: one from the pool, else a new one.
    std::pair<ViewPtr, Kept> takeMarker(const vbase::OVMapCityAnnotation& city, const pf::Rect& frame, Form form);
    ViewPtr makeMarker(const vbase::OVMapCityAnnotation& city, const pf::Rect& frame, Form form) const;
    // What the shown markers cover, in the map view's coordinates: each marker's frame and the
    // frames of what it holds, with the marker they belong to. Worked out once a pass rather than
    // once a test, as the frames come from each layer's geometry.
    // Each rectangle is kept by its edges, as the tests compare only those.
    struct Cover {
        Cover(const pf::ui::View* marker, const pf::Rect& rect)
            : marker(marker), left(rect.minX()), top(rect.minY()), right(rect.maxX()), bottom(rect.maxY()) {}
        const pf::ui::View* marker;
        double left, top, right, bottom;
    };
    std::vector<Cover> covers() const;
    static void addCover(std::vector<Cover>& covers, const pf::ui::View& marker);
    // Whether `rect` meets a cover of a marker other than `except`.
    static bool collides(const std::vector<Cover>& covers, const pf::Rect& rect, const pf::ui::View* except);
    bool badgeCollides(const pf::Rect& rect, const pf::ui::View* except) const;
    void show(const City& city, ViewPtr marker, Kept kept, double duration);
    // The label for the marker at `index`: the one it held last, else a new one.
    std::shared_ptr<pf::ui::Label> takeLabel(std::size_t index, const pf::Rect& frame);
    // The label font of a rank: 15 points less the rank, heavy.
    static pf::TextAttributes labelFont(int level);
    // The size of a name in its rank's label font, measured once: the map screen offers the same
    // cities again at every pan and zoom.
    pf::Size labelSize(const std::string& name, int level);

    MapScrollView& map_;
    Cities locations_;
    std::vector<ViewPtr> locationViews_;
    std::vector<ViewPtr> locationLabelViews_;
    std::map<std::int64_t, ViewPtr> locationViewsForLocation_;
    std::vector<Kept> kept_;
    // By look, the markers retired by earlier passes. Those a pass retires join only when it
    // ends: a marker stands for one city in a pass, never for one that just left and another.
    std::unordered_map<int, std::vector<Spare>> pool_;
    std::vector<std::pair<int, Spare>> retired_;
    bool displaysWeather_ = false;
    pf::Color yellow_;
    // By rank: the names measured so far and the measurer of the rank's font.
    struct RankLabels {
        pf::TextMeasurer measurer;
        std::unordered_map<std::string, pf::Size> sizes;
    };
    std::unordered_map<int, RankLabels> labelSizes_;
};

}  // namespace app
