/*
 * Places city markers on the scrolling map and hangs name labels and weather badges on them. An
 * update compares the wanted cities with those shown, removes what is gone, and adds new cities in
 * list order wherever they overlap nothing already there. City, view and reuse data lie in three
 * parallel vectors, so every add or remove must touch all three at the same index. Removed markers
 * that have a separate dot go to a pool sorted by look, from which later cities are served before
 * new views are built. Labels and badges are subviews of their marker, so they move, fade and
 * leave with it.
 */
#include "Veltrano/maps/tiled/MapCityMarkers.h"

#include <algorithm>
#include <cmath>

#include "Veltrano/maps/badges/OVMapWeatherDetailView.h"
#include "Veltrano/maps/tiled/MapBackgroundView.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/maps/tiled/SinglePrecision.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/analytics/CrashReportLog.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {
namespace {

// Room reserved at the start, not limits: the vectors simply grow past these sizes.
constexpr std::size_t kLocationsCapacity = 20;
constexpr std::size_t kViewsCapacity = 20;
constexpr std::size_t kLabelViewsCapacity = 10;
// More names than the cities offered ever hold: past it the measured sizes start again.
constexpr std::size_t kMeasuredNamesCapacity = 4096;

struct DotStyle {
    double side;
    bool yellow;
    std::optional<pf::Color> border;
    double cornerRadius;
};

// The dot of a rank; none from rank 5 on.
std::optional<DotStyle> dotStyleFor(int level) {
    // Rank 0 and negative ranks land here as well. A radius of 0 leaves this dot square, while
    // ranks 2 to 4 have a radius of half their side and come out round.
    if (level <= 1) return DotStyle{8, true, pf::Color::whiteColor(), 0};
    if (level == 2) return DotStyle{7, true, pf::Color::whiteColor(), 3.5};
    if (level == 3) return DotStyle{6, true, std::nullopt, 3};
    if (level == 4) return DotStyle{6, false, pf::Color::blackColor(), 3};
    return std::nullopt;
}

// The look by which markers are kept for later cities: ranks 1 and below share one dot.
int lookOf(int level) { return dotStyleFor(level) ? std::max(level, 1) : 0; }

double toWholePoint(double value) { return nearestWholeInSinglePrecision(value); }

// A subview's frame in the coordinates of its marker's superview, from the marker's frame there.
pf::Rect inMap(const pf::Rect& marker, const pf::Rect& frame) { return frame.offsetBy(marker.x, marker.y); }

std::optional<pf::Point> coordinatesOf(const vbase::OVMapCityAnnotation& city) {
    if (!city.longitude() || !city.latitude()) return std::nullopt;
    // Longitude becomes x and latitude y, the order in which `markerFrame` passes them on to the
    // map projection.
    const pf::Point position{singlePrecision(city.longitude()->doubleValue()), singlePrecision(city.latitude()->doubleValue())};
    if (!position.isFinite()) return std::nullopt;
    return position;
}

// A view taken up again starts as a new one would: with no fade of its last showing still running.
void stopAnimations(pf::ui::View& view) {
    if (!view.layer().animationKeys().empty()) view.layer().removeAllAnimations();
}

// Returns shared ownership, unlike `labelOf`, so the label outlives its removal from the marker
// and can be used again.
std::shared_ptr<pf::ui::Label> labelIn(const pf::ui::View& marker) {
    for (const auto& subview : marker.subviews()) {
        if (auto label = std::dynamic_pointer_cast<pf::ui::Label>(subview)) return label;
    }
    return nullptr;
}

void fadeIn(pf::ui::View& view, double duration) {
    // No time to fade over (the labels of a pass): the block would only set the final value.
    if (!(duration > 0) || !std::isfinite(duration)) {
        // Zero, negative, infinite and not-a-number durations all end here with the view fully
        // opaque.
        view.setAlpha(1);
        return;
    }
    view.setAlpha(0);
    // The block holds a plain reference, so the view must live until it has run; the callers here
    // first hand the view to a superview.
    pf::ui::View::animateWithDuration(duration, [&view] { view.setAlpha(1); });
}

}  // namespace

MapCityMarkers::MapCityMarkers(MapScrollView& map) : map_(map), yellow_(Colors::ovYellow()) {
    locations_.reserve(kLocationsCapacity);
    locationViews_.reserve(kViewsCapacity);
    locationLabelViews_.reserve(kLabelViewsCapacity);
}

MapCityMarkers::~MapCityMarkers() = default;

bool MapCityMarkers::sameCity(const vbase::OVMapCityAnnotation& a, const vbase::OVMapCityAnnotation& b) {
    // The same object matches even without an identifier. Two separate records match only if both
    // have one, so a city without an identifier keeps its marker only when the same object is
    // passed again.
    if (&a == &b) return true;
    // As the records' own equality, without its type test: both are city records here.
    return a.uid() && b.uid() && a.iUid() == b.iUid();
}

// Labels and badges are recognised by type among the marker's direct subviews, so a marker needs
// no separate record of what it currently shows.
pf::ui::View* MapCityMarkers::labelOf(const pf::ui::View& marker) {
    for (const auto& subview : marker.subviews()) {
        if (dynamic_cast<pf::ui::Label*>(subview.get())) return subview.get();
    }
    return nullptr;
}

pf::ui::View* MapCityMarkers::badgeOf(const pf::ui::View& marker) {
    for (const auto& subview : marker.subviews()) {
        if (dynamic_cast<OVMapWeatherDetailView*>(subview.get())) return subview.get();
    }
    return nullptr;
}

std::optional<std::size_t> MapCityMarkers::indexOf(const vbase::OVMapCityAnnotation& city) const {
    for (std::size_t i = 0; i < locations_.size(); ++i) {
        if (sameCity(*locations_[i], city)) return i;
    }
    return std::nullopt;
}

// ---- Markers ------------------------------------------------------------------------------------

void MapCityMarkers::addLocations(const std::optional<Cities>& cities, const std::optional<Cities>& weatherCities) {
    // The order matters: badges need markers to hang on, and labels come last so that they are
    // tested against the badges already placed. Both use duration 0 because they sit inside
    // markers that are themselves fading in.
    updateMarkers(cities.value_or(Cities{}), Form::WithDot, kFadeDuration);
    displayWeatherLocations(weatherCities, 0);
    displayLabelsAnimateDuration(0);
}

void MapCityMarkers::displayLocations(const std::optional<Cities>& cities, double duration) {
    updateMarkers(cities.value_or(Cities{}), Form::DotOnly, duration);
}

void MapCityMarkers::updateMarkers(const Cities& cities, Form form, double duration) {
    // Cities already shown go to `kept` and their markers are left untouched, position included;
    // only `fresh` ones are placed below. Null entries are dropped.
    Cities kept;
    Cities fresh;
    for (const City& city : cities) {
        if (!city) continue;
        (indexOf(*city) ? kept : fresh).push_back(city);
    }
    // Running from the end keeps the indices still to be visited valid: erasing index 4 does not
    // shift 0 to 3.
    for (std::size_t i = locations_.size(); i-- > 0;) {
        const bool stays = std::any_of(kept.begin(), kept.end(), [&](const City& c) { return sameCity(*c, *locations_[i]); });
        if (!stays) removeCityAt(i);
    }
    // Collected after the removals, so room freed by a departed city is open to new ones in the
    // same pass.
    std::vector<Cover> shown = covers();
    // List order decides who gets the room: markers already shown come first, then each earlier
    // new city blocks later ones that overlap it.
    for (const City& city : fresh) {
        // A second record of a city just shown in this call is the same city.
        if (city->level() > map_.resolution() || indexOf(*city)) continue;
        const std::optional<pf::Rect> frame = markerFrame(*city);
        if (!frame || collides(shown, *frame, nullptr)) continue;
        auto [marker, look] = takeMarker(*city, *frame, form);
        // Added at once, so the next city in this loop is tested against this marker too.
        addCover(shown, *marker);
        show(city, std::move(marker), std::move(look), duration);
    }
    // Markers removed in this pass reach the pool only now, so `takeMarker` above could not hand
    // one straight to another city; they become available from the next update.
    for (auto& [look, spare] : retired_) pool_[look].push_back(std::move(spare));
    retired_.clear();
    // With no city shown, the spare views are released rather than held.
    if (locations_.empty()) emptyPool();
}

void MapCityMarkers::removeCityAt(std::size_t index) {
    // This copy keeps the view alive after its entry in the vector is erased.
    const ViewPtr marker = locationViews_[index];
    Kept kept = std::move(kept_[index]);
    if (const auto& uid = locations_[index]->uid()) {
        const auto found = locationViewsForLocation_.find(uid->integerValue());
        // The entry goes only if it still points to this marker; one that a later marker took over
        // under the same number stays.
        if (found != locationViewsForLocation_.end() && found->second == marker) locationViewsForLocation_.erase(found);
    }
    locations_.erase(locations_.begin() + static_cast<std::ptrdiff_t>(index));
    locationViews_.erase(locationViews_.begin() + static_cast<std::ptrdiff_t>(index));
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(index));
    if (kept.look > 0) {
        retired_.emplace_back(kept.look, park(marker, std::move(kept.label)));
        return;
    }
    // Runs over a copy of the list, because each removal changes the marker's own.
    for (const auto& subview : std::vector(marker->subviews())) subview->removeFromSuperview();
    marker->removeFromSuperview();
}

MapCityMarkers::Spare MapCityMarkers::park(const ViewPtr& marker, std::shared_ptr<pf::ui::Label> label) {
    // The dot came first and stays; what the city added (badge, label) comes out.
    const auto subviews = marker->subviews();
    // Starts at 1 to spare the dot, which `makeMarker` adds first. This holds for markers with a
    // look above 0 only, so bare dots must not be parked. A label already set aside by
    // `removeLabels` is preferred to one found here.
    for (std::size_t i = 1; i < subviews.size(); ++i) {
        if (!label) label = std::dynamic_pointer_cast<pf::ui::Label>(subviews[i]);
        subviews[i]->removeFromSuperview();
    }
    marker->removeFromSuperview();
    return {marker, std::move(label)};
}

void MapCityMarkers::removeAll() {
    for (std::size_t i = 0; i < locationViews_.size(); ++i) {
        // Outside an update there is no pass to protect, so markers go directly to the pool, ready
        // for the next cities. Bare dots have look 0 and are just taken off the map.
        if (kept_[i].look > 0) {
            pool_[kept_[i].look].push_back(park(locationViews_[i], std::move(kept_[i].label)));
        } else {
            locationViews_[i]->removeFromSuperview();
        }
    }
    locations_.clear();
    locationViews_.clear();
    locationViewsForLocation_.clear();
    kept_.clear();
}

void MapCityMarkers::emptyPool() { pool_.clear(); }

void MapCityMarkers::moveBy(const pf::Point& delta) {
    for (const ViewPtr& marker : locationViews_) {
        const pf::Rect frame = marker->frame();
        // Only the marker's frame changes; its dot, label and badge are placed relative to it and
        // follow.
        marker->setFrame({toWholePoint(frame.x + delta.x), toWholePoint(frame.y + delta.y), frame.width, frame.height});
    }
}

std::optional<pf::Rect> MapCityMarkers::markerFrame(const vbase::OVMapCityAnnotation& city) const {
    const auto style = dotStyleFor(city.level());
    const auto position = coordinatesOf(city);
    if (!style || !position) return std::nullopt;
    const double zoom = map_.zoomScale();
    // Map plane to view: scale by the zoom, then shift by the tile container's origin. A plane
    // point (300, 100) at zoom 2 with origin (-50, 20) becomes (550, 220), and a rank 3 dot of
    // side 6 is centred there with frame (547, 217, 6, 6).
    const pf::Point plane = MapScrollView::calculateScaledPosition(*position);
    const pf::Point origin = map_.tileContainerView().frame().origin();
    const pf::Point point{plane.x * zoom + origin.x, plane.y * zoom + origin.y};
    const pf::Rect frame{toWholePoint(point.x - style->side / 2), toWholePoint(point.y - style->side / 2), style->side,
                         style->side};
    if (!frame.isFinite()) return std::nullopt;
    return frame;
}

std::pair<MapCityMarkers::ViewPtr, MapCityMarkers::Kept> MapCityMarkers::takeMarker(
    const vbase::OVMapCityAnnotation& city, const pf::Rect& frame, Form form) {
    // A bare dot gets look 0, which keeps it out of the pool both when it is taken and when it is
    // removed.
    const int look = form == Form::WithDot ? lookOf(city.level()) : 0;
    const auto pooled = look > 0 ? pool_.find(look) : pool_.end();
    if (pooled == pool_.end() || pooled->second.empty()) return {makeMarker(city, frame, form), Kept{look, nullptr}};
    Spare spare = std::move(pooled->second.back());
    pooled->second.pop_back();
    stopAnimations(*spare.marker);
    // Position is all that needs setting here: the look already fixes the dot's size, colour and
    // border, and `show` sets the alpha.
    spare.marker->setFrame(frame);
    return {std::move(spare.marker), Kept{look, std::move(spare.label)}};
}

MapCityMarkers::ViewPtr MapCityMarkers::makeMarker(const vbase::OVMapCityAnnotation& city, const pf::Rect& frame,
                                                   Form form) const {
    // Read below without a test: the caller must have a frame from `markerFrame`, which gives none
    // for a rank without a dot.
    const auto style = dotStyleFor(city.level());
    auto dot = std::make_shared<pf::ui::View>(pf::Rect{0, 0, style->side, style->side});
    dot->setBackgroundColor(style->yellow ? yellow_ : pf::Color::whiteColor());
    if (style->border) {
        dot->layer().setBorderColor(*style->border);
        dot->layer().setBorderWidth(1);
    }
    dot->layer().setCornerRadius(style->cornerRadius);
    if (form == Form::DotOnly) {
        // Here the dot is itself the marker, so it takes the frame on the map. Otherwise it stays
        // at (0, 0) inside a container of the same size.
        dot->setFrame(frame);
        return dot;
    }
    auto marker = std::make_shared<pf::ui::View>(frame);
    marker->addSubview(std::move(dot));
    return marker;
}

std::vector<MapCityMarkers::Cover> MapCityMarkers::covers() const {
    std::vector<Cover> made;
    // Room for the marker, a badge and a label each.
    made.reserve(3 * locationViews_.size());
    for (const ViewPtr& marker : locationViews_) addCover(made, *marker);
    return made;
}

void MapCityMarkers::addCover(std::vector<Cover>& covers, const pf::ui::View& marker) {
    const pf::Rect frame = marker.frame();
    covers.emplace_back(&marker, frame);
    for (const auto& subview : marker.subviews()) {
        // What lies inside the marker's frame (its dot) meets nothing the frame does not.
        const pf::Rect rect = inMap(frame, subview->frame());
        if (!frame.contains(rect)) covers.emplace_back(&marker, rect);
    }
}

// The rectangles' own intersection test on their edges; every frame here is finite.
bool MapCityMarkers::collides(const std::vector<Cover>& covers, const pf::Rect& rect, const pf::ui::View* except) {
    const Cover tested(nullptr, rect);
    // The comparisons are strict, so rectangles that only touch do not collide: spans 0 to 8 and 8
    // to 16 give 8 < 8, which is false. Covers of `except` are passed over, so a marker can be
    // tested against all others but itself.
    return std::any_of(covers.begin(), covers.end(), [&](const Cover& cover) {
        return cover.marker != except && std::max(tested.left, cover.left) < std::min(tested.right, cover.right) &&
               std::max(tested.top, cover.top) < std::min(tested.bottom, cover.bottom);
    });
}

void MapCityMarkers::show(const City& city, ViewPtr marker, Kept kept, double duration) {
    // Every container is filled here together, which keeps the indices of the parallel vectors in
    // step.
    map_.addSubview(marker);
    locationViews_.push_back(marker);
    locations_.push_back(city);
    kept_.push_back(std::move(kept));
    if (const auto& uid = city->uid()) locationViewsForLocation_[uid->integerValue()] = marker;
    fadeIn(*marker, duration);
}

// ---- Labels -------------------------------------------------------------------------------------

void MapCityMarkers::displayLabelsAnimateDuration(double duration) {
    std::vector<Cover> shown = covers();
    for (std::size_t i = 0; i < locations_.size(); ++i) {
        const City& city = locations_[i];
        pf::ui::View& marker = *locationViews_[i];
        if (labelOf(marker) || !city->name() || city->name()->empty()) continue;
        const pf::Size size = labelSize(*city->name(), city->level());
        // The label's place is in the marker's own coordinates, one point right of it. A marker of
        // side 8 and a text of 30 by 14.3 give x = 9, y = (8 - 14.3) / 2 rounded to -3, and height
        // 14.
        const pf::Rect mine = marker.frame();
        // The room tested is where the label goes, centred on the marker: tested top-aligned,
        // a label cleared a badge just above it and was then drawn up into it.
        const pf::Rect place{mine.width + 1, toWholePoint((mine.height - size.height) / 2), size.width,
                             toWholePoint(size.height)};
        // The marker's own dot and badge are left out of the test. A label without room is
        // skipped, and a later call tries again.
        if (collides(shown, inMap(mine, place), &marker)) continue;
        pf::TextAttributes attributes = labelFont(city->level());
        attributes.foregroundColor = pf::Color::whiteColor();
        attributes.strokeColor = pf::Color::blackColor();
        attributes.strokeWidth = kLabelStrokeWidth;
        auto label = takeLabel(i, place);
        label->setAttributedText(pf::AttributedString(*city->name(), attributes));
        marker.addSubview(label);
        // Recorded so that labels of later cities keep clear of this one.
        shown.emplace_back(&marker, inMap(mine, label->frame()));
        // The label lies wholly outside the marker's bounds, so clipping would hide it.
        marker.setClipsToBounds(false);
        fadeIn(*label, duration);
    }
}

std::shared_ptr<pf::ui::Label> MapCityMarkers::takeLabel(std::size_t index, const pf::Rect& frame) {
    // Moving the label out empties the slot, so one label cannot be handed out twice. Its old text
    // is still set; the caller replaces it.
    if (std::shared_ptr<pf::ui::Label> label = std::move(kept_[index].label)) {
        stopAnimations(*label);
        label->setFrame(frame);
        return label;
    }
    auto label = std::make_shared<pf::ui::Label>(frame);
    label->setBackgroundColor(std::nullopt);
    return label;
}

pf::TextAttributes MapCityMarkers::labelFont(int level) {
    pf::TextAttributes attributes;
    // Type shrinks one point per rank: rank 3 is set two points smaller than rank 1.
    attributes.font = pf::Font::systemFontOfSize(kLabelFontSize - level, pf::Font::Weight::Heavy);
    return attributes;
}

pf::Size MapCityMarkers::labelSize(const std::string& name, int level) {
    // Sizes are cached by rank and then name, since the font depends on the rank. Each rank keeps
    // one measurer, built on first use.
    auto rank = labelSizes_.find(level);
    if (rank == labelSizes_.end()) {
        rank = labelSizes_.emplace(level, RankLabels{pf::TextMeasurer(*labelFont(level).font), {}}).first;
    }
    auto& sizes = rank->second.sizes;
    if (const auto found = sizes.find(name); found != sizes.end()) return found->second;
    // Only this rank's sizes are dropped, and only when a name not yet measured would exceed the
    // limit.
    if (sizes.size() >= kMeasuredNamesCapacity) sizes.clear();
    const pf::Size size = rank->second.measurer.sizeOf(name);
    sizes.emplace(name, size);
    return size;
}

void MapCityMarkers::removeLabels() {
    for (std::size_t i = 0; i < locationViews_.size(); ++i) {
        // The marker's next label is this one again, with whatever name it then shows.
        while (std::shared_ptr<pf::ui::Label> label = labelIn(*locationViews_[i])) {
            label->removeFromSuperview();
            // The first label found is set aside for `takeLabel`; if one is already waiting, this
            // one is let go.
            if (!kept_[i].label) kept_[i].label = std::move(label);
        }
    }
}

// ---- Badges -------------------------------------------------------------------------------------

void MapCityMarkers::displayWeatherLocations(const std::optional<Cities>& weatherCities, double duration) {
    // No list and an empty list both clear every badge, but only an empty list leaves the weather
    // display marked as on.
    displaysWeather_ = weatherCities.has_value();
    const Cities none;
    const Cities& wanted = weatherCities ? *weatherCities : none;
    for (std::size_t i = 0; i < locations_.size(); ++i) {
        const City city = locations_[i];
        const ViewPtr marker = locationViews_[i];
        const bool listed =
            std::any_of(wanted.begin(), wanted.end(), [&](const City& c) { return c && sameCity(*c, *city); });
        if (!listed) {
            while (pf::ui::View* badge = badgeOf(*marker)) badge->removeFromSuperview();
            continue;
        }
        // A badge already there stays as it is, without a new collision test or a new observation.
        if (badgeOf(*marker)) continue;
        const pf::Rect mine = marker->frame();
        // The area tested lies up and to the left: a marker at (100, 100) of side 8 gives x from
        // 76 to 100 and y from 84 to 108.
        if (badgeCollides({mine.x - 24, mine.y - 16, mine.width + 16, mine.height + 16}, marker.get())) continue;
        addWeatherLocation(city, *marker, duration);
    }
}

// Another marker covers its own frame widened by everything it holds, as far as its subviews
// reach above and left of it.
bool MapCityMarkers::badgeCollides(const pf::Rect& rect, const pf::ui::View* except) const {
    // Reads the live subviews each time, so a badge added earlier in the same pass already counts
    // against later cities.
    for (const ViewPtr& marker : locationViews_) {
        if (marker.get() == except) continue;
        float left = 0;
        float top = 0;
        pf::Rect reach = marker->bounds();
        for (const auto& subview : marker->subviews()) {
            left = std::min(left, singlePrecision(subview->frame().minX()));
            top = std::min(top, singlePrecision(subview->frame().minY()));
            reach = reach.unionWith(subview->frame());
        }
        // A marker at (100, 100) of side 8 with a label at (9, -3) of 30 by 14 has top -3 and a
        // reach of 39 by 14, so it covers (100, 97) with size 47 by 22. That is somewhat more than
        // it really fills, so a close case is refused.
        const pf::Rect frame = marker->frame();
        if (rect.intersects({frame.x + left, frame.y + top, frame.width + reach.width, frame.height + reach.height})) {
            return true;
        }
    }
    return false;
}

void MapCityMarkers::addWeatherLocation(const City& city, pf::ui::View& marker, double duration) {
    // A badge needs a city number of at least 1; other cities keep their marker without one.
    if (!city || !city->uid() || city->uid()->integerValue() < 1) return;
    auto& service = vbase::WeatherService::sharedManager();
    std::shared_ptr<vbase::WSObs> obs;
    try {
        const auto newest = service.weatherLastObsForLocation(city, true);
        // With no observation, or after a failed query, `obs` stays null and the badge is still
        // built and shown.
        if (!newest.empty()) obs = newest.front();
    } catch (const std::exception& e) {
        crashReportLog(std::string("no observation for a badge: ") + e.what());
    }
    auto badge = std::make_shared<OVMapWeatherDetailView>(kBadgeFrame);
    // Transparent before it joins the marker, so it does not show before the fade begins.
    badge->setAlpha(0);
    badge->setMoc(service.moc());
    badge->setObs(obs);
    badge->setLocation(city);
    marker.addSubview(badge);
    badge->symbol().setHidden(false);
    badge->tt().setHidden(false);
    fadeIn(*badge, duration);
}

void MapCityMarkers::removeWeatherLocations() {
    displaysWeather_ = false;
    // Badges are dropped, not set aside as labels are; the next weather display builds new ones.
    for (const ViewPtr& marker : locationViews_) {
        while (pf::ui::View* badge = badgeOf(*marker)) badge->removeFromSuperview();
    }
}

}  // namespace app
