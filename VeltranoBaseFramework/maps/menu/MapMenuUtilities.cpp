/*
 * Searches the menu tree and chooses, for a map rectangle, which layer of each family to show. The
 * tree walks flatten the menu, find the groups around a layer or collect the groups of one type.
 * The choice starts in filterDoubleParamsFromArray, whose helper plays the layers of a family
 * against each other with testFit: a layer that contains the rectangle wins, the smallest if there
 * are several, and otherwise the one that overlaps it most. Nothing is kept between calls, and the
 * results hold the menu's own objects, not copies.
 */
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>

#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"

namespace vbase {

namespace {

// The whole per cent of the centre rectangle that a family's winner has to cover. The share is
// rounded first, so 50.4 becomes 50 and is refused, while 50.5 becomes 51 and passes.
constexpr std::int32_t kCoveringPercentage = 51;

// Layer rectangles with their spans made positive.
std::vector<MapRect> layerRects(const MapParameterDescriptor& layer) {
    std::vector<MapRect> rects;
    const auto& area = layer.mapArea();
    // A layer without an area gives no rectangles, so it contains nothing and overlaps by 0.
    if (!area || !area->boundingRects()) return rects;
    for (const auto& rect : *area->boundingRects()) {
        if (rect) rects.push_back(rect->boundingFrame().standardized());
    }
    return rects;
}

// Both standardised; rectangles that do not meet give an empty one.
MapRect intersection(const MapRect& a, const MapRect& b) {
    // The spans 0 to 10 and 6 to 20 meet from 6 to 10, a width of 4.
    const double left = std::max(a.origin.x, b.origin.x);
    const double right = std::min(a.origin.x + a.width, b.origin.x + b.width);
    const double bottom = std::max(a.origin.y, b.origin.y);
    const double top = std::min(a.origin.y + a.height, b.origin.y + b.height);
    // Rectangles that only touch pass this test and give one of zero width or height, whose area
    // is 0 too.
    if (left > right || bottom > top) return {};
    return {{left, bottom}, right - left, top - bottom};
}

// Shared edges count as inside, so a rectangle contains itself.
bool contains(const MapRect& outer, const MapRect& inner) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.width <= outer.origin.x + outer.width &&
           inner.origin.y + inner.height <= outer.origin.y + outer.height;
}

// The box around both, with any gap between them: the spans 0 to 2 and 8 to 10 give 0 to 10.
MapRect unionOf(const MapRect& a, const MapRect& b) {
    const double left = std::min(a.origin.x, b.origin.x);
    const double right = std::max(a.origin.x + a.width, b.origin.x + b.width);
    const double bottom = std::min(a.origin.y, b.origin.y);
    const double top = std::max(a.origin.y + a.height, b.origin.y + b.height);
    return {{left, bottom}, right - left, top - bottom};
}

float areaOf(const MapRect& rect) { return static_cast<float>(std::fabs(rect.width * rect.height)); }

// Sum of the single-precision overlaps of the layer's rectangles with `query` (standardised).
float overlap(const MapParameterDescriptor& layer, const MapRect& query) {
    float total = 0;
    for (const MapRect& rect : layerRects(layer)) total += areaOf(intersection(rect, query));
    return total;
}

// A single rectangle has to hold the whole query; two that cover it only together do not count.
bool anyContains(const MapParameterDescriptor& layer, const MapRect& query) {
    const auto rects = layerRects(layer);
    return std::any_of(rects.begin(), rects.end(), [&](const MapRect& r) { return contains(r, query); });
}

// Walks depth first, so layers come out in the order the menu shows them. Null entries fail both
// casts and are skipped.
void appendLayers(const MapMenuItems& items, MapLayers& out) {
    for (const auto& item : items) {
        if (auto layer = std::dynamic_pointer_cast<MapParameterDescriptor>(item)) {
            out.push_back(std::move(layer));
        } else if (auto group = std::dynamic_pointer_cast<MapGroupDescriptor>(item); group && group->items()) {
            appendLayers(*group->items(), out);
        }
    }
}

// Adds `entry` unless held already, so each group keeps its first position.
void addOnce(MapMenuItems& chain, const std::shared_ptr<MapMenuItem>& entry) {
    // Compares pointers, so two separate groups with equal fields are both kept.
    if (std::find(chain.begin(), chain.end(), entry) == chain.end()) chain.push_back(entry);
}

using FamilyBest = std::map<std::string, std::shared_ptr<MapParameterDescriptor>>;

FamilyBest bestPerFamily(const MapLayers& layers, const MapRect& rect) {
    FamilyBest best;
    for (const auto& layer : layers) {
        if (!layer || !layer->paramID()) continue;
        auto [it, inserted] = best.emplace(MapMenuUtilities::family(*layer->paramID()), layer);
        // The family already has a holder, so holder and newcomer are compared as a pair. The
        // holder goes first because testFit settles ties in favour of the earlier layer.
        if (!inserted) it->second = MapMenuUtilities::testFit({it->second, layer}, rect);
    }
    return best;
}

}  // namespace

MapMenuItems MapMenuUtilities::menuItems(const pf::Array& menu) {
    MapMenuItems items;
    items.reserve(menu.size());
    for (const pf::Value& entry : menu) {
        // Values that are not menu entries are left out, so the walks below need not deal with
        // them.
        if (auto item = entry.objectAs<MapMenuItem>()) items.push_back(std::move(item));
    }
    return items;
}

MapLayers MapMenuUtilities::ungroupParameterList(const pf::Array& menu) { return ungroupParameterList(menuItems(menu)); }

MapLayers MapMenuUtilities::ungroupParameterList(const MapMenuItems& menu) {
    MapLayers layers;
    appendLayers(menu, layers);
    return layers;
}

MapMenuItems MapMenuUtilities::groupArrayForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                                      const pf::Array& menu) {
    const MapMenuItems items = menuItems(menu);
    if (items.empty()) return {};
    // A top-level layer has no enclosing group, so the menu's first entry is passed as its parent
    // and becomes the result.
    return groupArrayForParameter(layer, items, items.front());
}

// Returns the enclosing groups from the outermost inward. If group A holds group B and B holds the
// layer, the call on B's entries returns B, the call on A's entries passes B on, and the top call
// puts A before it. An empty result means the layer was not found.
MapMenuItems MapMenuUtilities::groupArrayForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                                      const MapMenuItems& menu,
                                                      const std::shared_ptr<MapMenuItem>& parent) {
    MapMenuItems chain;
    for (const auto& item : menu) {
        // The test for null keeps a null entry from matching a null `layer`.
        if (item && item == layer) return parent ? MapMenuItems{parent} : MapMenuItems{};
        auto group = std::dynamic_pointer_cast<MapGroupDescriptor>(item);
        if (!group) continue;
        const MapMenuItems inner = group->items() ? groupArrayForParameter(layer, *group->items(), group)
                                                  : MapMenuItems{};
        if (inner.empty()) continue;
        // The inner result may already contain this group as the parent, which is why both
        // additions go through addOnce.
        addOnce(chain, group);
        for (const auto& entry : inner) addOnce(chain, entry);
    }
    return chain;
}

MapGroups MapMenuUtilities::filterParameterList(const pf::Array& menu, std::int32_t groupType) {
    return filterParameterList(menuItems(menu), groupType);
}

MapGroups MapMenuUtilities::filterParameterList(const MapMenuItems& menu, std::int32_t groupType) {
    MapGroups groups;
    for (const auto& item : menu) {
        auto group = std::dynamic_pointer_cast<MapGroupDescriptor>(item);
        if (!group) continue;
        // A matching group is taken whole and not searched, so groups of the same type inside it
        // are not listed. A group without a type reads as 0 and matches a request for 0.
        if (group->iGroupType() == groupType) {
            groups.push_back(group);
            continue;
        }
        if (!group->items()) continue;
        MapGroups inner = filterParameterList(*group->items(), groupType);
        groups.insert(groups.end(), inner.begin(), inner.end());
    }
    return groups;
}

MapLayers MapMenuUtilities::filterDoubleParamsFromArray(const MapLayers& layers, const MapRect& rect) {
    const FamilyBest best = bestPerFamily(layers, rect);
    // The middle half in each direction: a rectangle at (0, 0) of 40 by 20 gives one at (10, 5) of
    // 20 by 10. The winner is chosen against the full rectangle but has to cover enough of this
    // one.
    const MapRect centre{{rect.origin.x + rect.width / 4, rect.origin.y + rect.height / 4}, rect.width / 2,
                         rect.height / 2};
    MapLayers offered;
    for (const auto& layer : layers) {
        if (!layer || !layer->paramID()) continue;
        // The lookup cannot fail, since bestPerFamily went through the same layers with the same
        // test for a missing id.
        const auto& winner = best.at(family(*layer->paramID()));
        // Other members of the family are passed over, so the winner appears at its own place in
        // the input order.
        if (winner->paramID() != layer->paramID()) continue;
        if (descriptorIntersection(*winner, centre) >= kCoveringPercentage) offered.push_back(winner);
    }
    return offered;
}

MapLayers MapMenuUtilities::filterDoubleParamsFromArray(const MapLayers& layers, const MapRect& rect,
                                                        const std::string& prefix) {
    const FamilyBest best = bestPerFamily(layers, rect);
    // `prefix` has to equal a whole family key; the beginning of one finds nothing. The centre
    // test is not applied here, so the winner is returned however little it covers.
    const auto it = best.find(prefix);
    if (it == best.end()) return {};
    return {it->second};
}

std::shared_ptr<MapParameterDescriptor> MapMenuUtilities::testFit(const MapLayers& layers, const MapRect& rect) {
    const MapRect query = rect.standardized();
    MapLayers containing;
    for (const auto& layer : layers) {
        if (layer && anyContains(*layer, query)) containing.push_back(layer);
    }
    if (containing.size() == 1) return containing.front();
    // No layer contains the query, so all of them compete by overlap, not just the empty list of
    // containing ones.
    if (containing.empty()) return descriptorWithLargestIntersection(layers, rect);
    return descriptorWithSmallerArea(containing);
}

// Measures a layer by the box around all its rectangles, gaps included. A layer without rectangles
// would count as 0 and win, but testFit passes only layers with a rectangle that contains the
// query.
std::shared_ptr<MapParameterDescriptor> MapMenuUtilities::descriptorWithSmallerArea(const MapLayers& layers) {
    std::shared_ptr<MapParameterDescriptor> smallest;
    float minimum = FLT_MAX;
    for (const auto& layer : layers) {
        if (!layer) continue;
        const auto rects = layerRects(*layer);
        float area = 0;
        if (!rects.empty()) {
            MapRect box = rects.front();
            for (const MapRect& r : rects) box = unionOf(box, r);
            area = areaOf(box);
        }
        if (area < minimum) {
            smallest = layer;
            minimum = area;
        }
    }
    // Nothing was chosen if the entries were all null or none measured below FLT_MAX; the first
    // entry is then returned, which may itself be null.
    return smallest ? smallest : (layers.empty() ? nullptr : layers.front());
}

std::shared_ptr<MapParameterDescriptor> MapMenuUtilities::descriptorWithLargestIntersection(const MapLayers& layers,
                                                                                            const MapRect& rect) {
    if (layers.empty()) return nullptr;
    const MapRect query = rect.standardized();
    std::shared_ptr<MapParameterDescriptor> largest = layers.front();
    float maximum = 0;
    for (const auto& layer : layers) {
        if (!layer) continue;
        const float sum = overlap(*layer, query);
        // Strict, so the earlier layer keeps a tie, and the first one is returned when no layer
        // meets the rectangle.
        if (sum > maximum) {
            largest = layer;
            maximum = sum;
        }
    }
    return largest;
}

// Adds up the share of `rect` each rectangle covers: with an area of 200, overlaps of 60 and 50
// give 30 + 25 = 55. Rectangles that overlap each other count twice there, so the sum can pass
// 100.
std::int32_t MapMenuUtilities::descriptorIntersection(const MapParameterDescriptor& layer, const MapRect& rect) {
    const double area = std::fabs(rect.width * rect.height);
    // The negated form also catches a NaN area, and it keeps the division below from dividing by
    // zero.
    if (!(area > 0)) return 0;
    const MapRect query = rect.standardized();
    float total = 0;
    for (const MapRect& r : layerRects(layer)) {
        total = static_cast<float>(total + static_cast<double>(areaOf(intersection(r, query))) / area * 100);
    }
    const double rounded = std::round(static_cast<double>(total));
    if (std::isnan(rounded)) return 0;
    // Converting a double outside the range of the integer type is undefined, so large and
    // infinite sums are capped before the cast.
    if (!(rounded < static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(rounded);
}

// Takes the text before the first underscore, so "a_b_c" gives "a". Without an underscore, find
// returns npos and substr keeps the whole id.
std::string MapMenuUtilities::family(const std::string& paramID) { return paramID.substr(0, paramID.find('_')); }

}  // namespace vbase
