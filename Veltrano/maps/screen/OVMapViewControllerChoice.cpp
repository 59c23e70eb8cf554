// How the map screen chooses what it shows: the group of the map menu, the layer of that group
// that suits the part of the world on screen, the layers shown together, and the region the user
// may fix; and the jump to a layer and place.

#include <algorithm>
#include <exception>
#include <set>

#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/screen/MapScreenImages.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tab/MapLayerTableViewController.h"
#include "Veltrano/maps/tab/OVMapRegionsViewController.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/presentation/PopoverPresentationController.h"

namespace app {

using vbase::MapGroupDescriptor;
using vbase::MapMenuUtilities;
using vbase::MapParameterDescriptor;

namespace {

// A null item and an item that is not a group both give null, so callers need to test just the
// result.
std::shared_ptr<MapGroupDescriptor> asGroup(const std::shared_ptr<vbase::MapMenuItem>& item) {
    return std::dynamic_pointer_cast<MapGroupDescriptor>(item);
}

// A group without a list reads as an empty one. The static list lets the function return a
// reference in that case too; otherwise the reference points into the group, so a caller must keep
// the group alive while using it.
const vbase::MapMenuItems& itemsOf(const MapGroupDescriptor& group) {
    static const vbase::MapMenuItems none;
    return group.items() ? *group.items() : none;
}

// False for null, for a layer and for an empty group, so a true result means asGroup on the same
// item is not null.
bool hasItems(const std::shared_ptr<vbase::MapMenuItem>& item) {
    auto group = asGroup(item);
    return group && !itemsOf(*group).empty();
}

std::optional<std::string> areaName(const MapParameterDescriptor& layer) {
    return layer.mapArea() ? layer.mapArea()->name() : std::nullopt;
}

// The key must stay the one that displayedLayer looks up.
pf::Dictionary entryFor(const std::shared_ptr<MapParameterDescriptor>& layer) {
    return pf::Dictionary{{"descriptor", pf::Value(layer)}};
}

// A step of the region choice that fails skips only its own rest.
template <class Step>
void runStep(const char* name, Step&& step) {
    // What the step changed before it threw stays changed; nothing is rolled back. An exception
    // not derived from std::exception passes through to the caller.
    try {
        step();
    } catch (const std::exception& error) {
        pf::Log::write(std::string("map region choice: ") + name + " failed: " + error.what());
    }
}

// Two tests, picked by the layer's id: ids that begin with "sat" are judged by the rectangles of
// their area, the others by country code. A layer without an id falls under the second test.
bool coversPlace(const MapParameterDescriptor& layer, const vbase::LocationResult& place) {
    const std::string id = layer.paramID().value_or("");
    if (id.starts_with("sat")) {
        if (!layer.mapArea() || !layer.mapArea()->boundingRects() || !place.longitude() || !place.latitude())
            return false;
        const double lon = place.longitude()->doubleValue();
        const double lat = place.latitude()->doubleValue();
        for (const auto& rect : *layer.mapArea()->boundingRects()) {
            // The edges count as inside, and latitude1 is the upper edge. With longitudes 5 to 15,
            // latitude1 55 and latitude2 45, a place at longitude 10, latitude 50 is covered, and
            // so is one at latitude 55 exactly. One matching rectangle is enough.
            if (!rect) continue;
            if (lon >= rect->longitude1() && lon <= rect->longitude2() && lat >= rect->latitude2() &&
                lat <= rect->latitude1())
                return true;
        }
        return false;
    }
    if (!place.country() || !layer.countryCodes()) return false;
    // The codes are compared as text, so the number becomes plain decimal digits first: country 49
    // matches the code "49" but not "049".
    const std::string country = std::to_string(place.country()->integerValue());
    const auto& codes = *layer.countryCodes();
    return std::find(codes.begin(), codes.end(), country) != codes.end();
}

}  // namespace

std::shared_ptr<MapParameterDescriptor> OVMapViewController::displayedLayer(const pf::Dictionary& entry) {
    // An entry without the key gives null, which callers must test before using the layer.
    const auto found = entry.find("descriptor");
    return found == entry.end() ? nullptr : found->second.objectAs<MapParameterDescriptor>();
}

// ---- The menu ------------------------------------------------------------------------------

void OVMapViewController::didFinishDownloadWithResult(const pf::Object&, const pf::Array& groups) {
    pf::ui::Application::shared().setNetworkActivityIndicatorVisible(false);
    // The new menu is stored first because the layer menu and the automatic or segment choice
    // below both read parameters_.
    parameters_ = filterParametersFromDescriptors(groups);
    if (auto menu = layerController()) menu->setMenuContent(parameters_);
    // With segments the choice is made again after each download. Without them a group is chosen
    // just when none is set and the menu has not been handled; while the screen is still
    // appearing, that choice is put off by a flag.
    if (layerSegment_) chooseForSegments();
    else if (!currentGroup_ && !menuHandled()) {
        if (appearing_) choiceAfterAppearing_ = true;
        else chooseAutomatically();
    }
    menuHandledFlag_ = true;
    scrollView_->reloadData();
    scrollView_->reloadBackground();
    // Closed last, when the choice and the reloads above have already been made.
    if (menuRequestOpen_) finishMenuRequest(true);
}

// The first radar or infrared-satellite group of the second level that has a layer here.
std::optional<OVMapViewController::MenuPlace> OVMapViewController::automaticGroup(const pf::Array& menuGroups,
                                                                                 const vbase::MapRect& bounds) {
    const auto menu = MapMenuUtilities::menuItems(menuGroups);
    for (std::size_t section = 0; section < menu.size(); ++section) {
        auto top = asGroup(menu[section]);
        // A layer lying directly in the menu is passed over but still counts as a section, so the
        // section returned below is a position in the full menu, as selectRow is given it.
        if (!top) continue;
        const auto& items = itemsOf(*top);
        for (std::size_t row = 0; row < items.size(); ++row) {
            auto group = asGroup(items[row]);
            if (!group || !group->groupID()) continue;
            if (*group->groupID() != kRadarGroupID && *group->groupID() != kSatelliteGroupID) continue;
            // A matching group with no layer for these bounds does not end the search; a later
            // group may still be taken.
            if (availableParametersFromGroup(*group, bounds).empty()) continue;
            return MenuPlace{group, static_cast<std::int64_t>(row), static_cast<std::int64_t>(section)};
        }
    }
    return std::nullopt;
}

// When no group fits, the current choice and the menu's selection stay as they are.
void OVMapViewController::chooseAutomatically() {
    const auto place = automaticGroup(parameters_, scrollView_->currentBounds());
    if (!place) return;
    setCurrentGroup(place->group);
    if (auto layerMenu = layerController()) layerMenu->selectRow(place->row, place->section);
}

// The older layout: one segment per group of the menu's first group.
void OVMapViewController::chooseForSegments() {
    const auto menu = MapMenuUtilities::menuItems(parameters_);
    auto first = menu.empty() ? nullptr : asGroup(menu.front());
    // Const like the result of itemsOf, so the conditional below binds a reference to one of the
    // two lists instead of copying. It has to live as long as that reference.
    const vbase::MapMenuItems none;
    const auto& items = first ? itemsOf(*first) : none;
    const std::size_t segments = layerSegment_->numberOfSegments();
    // Segments past the end of the list are disabled too: with four segments and three filled
    // groups, segment 3 is switched off.
    for (std::size_t i = 0; i < segments; ++i) layerSegment_->setEnabledForSegment(i < items.size() && hasItems(items[i]), i);
    if (currentGroup_) {
        // Passing through null makes the next call see a change of group, so the layer, frame and
        // title state is rebuilt from the new menu even if the group is the same object.
        setCurrentGroup(nullptr);
        const int selected = layerSegment_->selectedSegmentIndex();
        if (selected >= 0 && static_cast<std::size_t>(selected) < items.size() && hasItems(items[selected]))
            setCurrentGroup(asGroup(items[selected]));
    }
    // The selected segment still has a filled group, so the user's selection is kept.
    if (currentGroup_) return;
    // The selection is cleared before the search, so it stays at -1 when no group has items.
    // Otherwise the first filled group within the range of the segments is taken.
    layerSegment_->setSelectedSegmentIndex(-1);
    for (std::size_t i = 0; i < items.size() && i < segments; ++i) {
        if (!hasItems(items[i])) continue;
        layerSegment_->setSelectedSegmentIndex(static_cast<int>(i));
        setCurrentGroup(asGroup(items[i]));
        return;
    }
}

void OVMapViewController::layerSegmentChanged() {
    if (!layerSegment_) return;
    const auto menu = MapMenuUtilities::menuItems(parameters_);
    auto first = menu.empty() ? nullptr : asGroup(menu.front());
    const int selected = layerSegment_->selectedSegmentIndex();
    if (!first || selected < 0 || static_cast<std::size_t>(selected) >= itemsOf(*first).size()) return;
    // An item that is not a group becomes null here, which clears the choice.
    setCurrentGroup(asGroup(itemsOf(*first)[selected]));
}

void OVMapViewController::setLayerSegment(std::shared_ptr<pf::ui::SegmentedControl> segment) {
    layerSegment_ = std::move(segment);
    if (!layerSegment_) return;
    // The screen holds the control and the control holds this handler; a strong pointer in the
    // handler would close a cycle and keep both alive.
    std::weak_ptr<OVMapViewController> weak = self();
    layerSegment_->addTarget(pf::ui::Control::ValueChanged, [weak](pf::ui::Control&, const pf::ui::Event*) {
        if (auto screen = weak.lock()) screen->layerSegmentChanged();
    });
}

// ---- Choosing a group ----------------------------------------------------------------------

std::optional<pf::Date> OVMapViewController::frameOnScreen() const {
    // currentDtg_ is an index into dtgs_, with -1 for no frame. An index past the end, as after a
    // shorter list arrives, also gives no frame.
    if (currentDtg_ < 0 || static_cast<std::size_t>(currentDtg_) >= dtgs_.size()) return std::nullopt;
    return dtgs_[static_cast<std::size_t>(currentDtg_)];
}

void OVMapViewController::showRegionIcon(const char* name) { regionButton_->setImage(MapScreenImages::named(name)); }

// Choosing the current group again skips step 2 but still frees the region, clears the legend
// image and looks for layers again. A null group clears the choice and ends in step 5.
void OVMapViewController::setCurrentGroup(const std::shared_ptr<MapGroupDescriptor>& group) {
    // 1.
    if (isPlaying_) stopAnimation();
    // 2.
    if (group != currentGroup_) {
        // Read before currentDtg_ is reset, because frameOnScreen uses that index.
        // visibleRectangleChanged saves a frame again just when currentDtg_ is not negative, so
        // the one saved here survives the call in step 4.
        preSwitchDTG_ = frameOnScreen();
        currentDtg_ = -1;
        regionButton_->setEnabled(true);
        currentGroup_ = group;
        // Without this reset, a first layer shared with the old group would look already shown to
        // visibleRectangleChanged, which would then return without fetching.
        currentParameterDesc_.reset();
        currentParameterDescArray_.clear();
        currentParameterID_.reset();
        // A tablet shows the name of the group; a phone gets the name of the first layer's area in
        // step 4.
        if (isPad() && group) titleLabel_->setText(group->name().value_or(""));
        // visibleRectangleChanged does nothing while the prefix is unset, so this must come before
        // step 4. Step 5 sets an empty string instead of no value, so city labels are still
        // refreshed when the map moves with no group chosen.
        currentPrefix_ = group ? group->prefix() : std::nullopt;
    }
    // 3.
    regionLocked_ = false;
    // The lock is dropped before step 4, since visibleRectangleChanged returns before choosing
    // layers while a region is locked. The button or icon has to follow the flag.
    if (isPad()) lockButton_->setSelected(false);
    else showRegionIcon(MapScreenImages::kMapIcon);
    removeLegend();
    // 4.
    if (currentGroup_) {
        const vbase::MapRect bounds = scrollView_->currentBounds();
        const auto layers = availableParametersFromGroup(*currentGroup_, bounds);
        if (!layers.empty()) {
            // This picks and fetches the layers; what follows just adjusts the phone's title and
            // controls.
            visibleRectangleChanged(bounds);
            if (isPad()) return;
            titleLabel_->setText(areaName(*layers.front()).value_or(""));
            if (isLandscapeMode_) timestamp_->setHidden(false);
            controlsView_->setHidden(false);
            return;
        }
        // The group has no layer for this part of the world, so the area is cleared and the time
        // and legend controls are put away.
        scrollView_->setMapArea(nullptr, false);
        timestamp_->setHidden(true);
        controlsView_->setHidden(true);
        setLegendEnabled(false);
        removeLegend();
        // The user picks a region of the group; not while a phone lies on its side.
        if (isPad() || !isLandscapeMode_) regionButtonPressed(regionButton_);
        return;
    }
    // 5.
    currentPrefix_ = std::string();
    regionButton_->setEnabled(false);
    if (isRegularWidth()) {
        currentRegion_ = localized("Regions");
        regionButton_->setTitle(currentRegion_);
    }
    titleLabel_->setText(localized("Maps"));
    fetchDtgsForParameter(nullptr);
    timestamp_->setHidden(true);
    controlsView_->setHidden(true);
    legendView_->setHidden(true);
    setLegendEnabled(false);
    indexLabel_->setText("");
}

// Nested groups are flattened first, then the layers are filtered by the rectangle. Order matters:
// callers show the first layer of the result.
vbase::MapLayers OVMapViewController::availableParametersFromGroup(const MapGroupDescriptor& group,
                                                                   const vbase::MapRect& bounds) {
    return MapMenuUtilities::filterDoubleParamsFromArray(MapMenuUtilities::ungroupParameterList(itemsOf(group)), bounds);
}

// Not filtered by the visible rectangle, so the region list can offer areas that are off screen.
vbase::MapLayers OVMapViewController::groupLayers() const {
    if (!currentGroup_) return {};
    return MapMenuUtilities::ungroupParameterList(itemsOf(*currentGroup_));
}

// Layers of a group of type 2 are shown together: an observation layer, then its forecast.
void OVMapViewController::buildDisplayEntries(const std::shared_ptr<MapParameterDescriptor>& layer) {
    // The last group of the chain is taken as the one that holds the layer; its type decides
    // between one entry and several.
    const auto chain = MapMenuUtilities::groupArrayForParameter(layer, parameters_);
    auto holder = chain.empty() ? nullptr : asGroup(chain.back());
    currentDisplayParameters_.clear();
    // Here currentParameterDescArray_ is left as the caller had it; the branch below replaces it
    // with the members of the group.
    if (!holder || holder->iGroupType() != 2) {
        currentDisplayParameters_.push_back(entryFor(layer));
        return;
    }
    currentParameterDescArray_.clear();
    // The order of the group is kept: items A and B give the entries A, B. Nested groups and null
    // items are skipped.
    for (const auto& item : itemsOf(*holder)) {
        auto member = std::dynamic_pointer_cast<MapParameterDescriptor>(item);
        if (!member) continue;
        currentParameterDescArray_.push_back(member);
        currentDisplayParameters_.push_back(entryFor(member));
    }
}

// ---- The visible rectangle -----------------------------------------------------------------

void OVMapViewController::mapBoundDidChangeToRect(MapScrollView&, const vbase::MapRect& bounds) {
    visibleRectangleChanged(bounds);
}

// Keeps the layers in step with the map as it moves. It is also called directly when a group is
// chosen or a region is unlocked, with the bounds unchanged.
void OVMapViewController::visibleRectangleChanged(const vbase::MapRect& bounds) {
    // 1.
    if (!currentPrefix_) return;
    // 2.
    locateMeButton_->setSelected(false);
    // 3. With the frames as they are at this moment.
    refreshCityLabels(bounds);
    // 4.
    if (!currentGroup_) return;
    const auto layers = availableParametersFromGroup(*currentGroup_, bounds);
    // With no layer for these bounds the old one stays on screen. If the first layer is already
    // the current one, a small move of the map ends here and fetches nothing.
    if (layers.empty() || layers.front() == currentParameterDesc_) return;
    const auto& layer = layers.front();
    // 5.
    if (currentDtg_ >= 0) preSwitchDTG_ = frameOnScreen();
    // 6.
    if (!layer->legend()) {
        setLegendEnabled(false);
        legendView_->setHidden(true);
    } else {
        setLegendEnabled(true);
        // The image is renewed just when the legend is open; a change of layer does not open a
        // hidden one.
        if (!legendView_->isHidden()) showLegendFor(layer);
    }
    // 7.
    controlsView_->setHidden(false);
    // 8. A fixed region keeps its layers.
    if (regionLocked_) return;
    // 9.
    currentParameterDescArray_ = layers;
    // Called after currentParameterDescArray_ is set, because a group of type 2 replaces that list
    // with its own members.
    buildDisplayEntries(layer);
    // The loop walks a copy, so it stays valid even if a fetch changes currentDisplayParameters_.
    const auto entries = currentDisplayParameters_;
    for (const auto& entry : entries) {
        if (auto shown = displayedLayer(entry)) fetchDtgsForParameter(shown);
    }
}

// ---- Legend and labels ---------------------------------------------------------------------

void OVMapViewController::setLegendButton(std::shared_ptr<pf::ui::Button> button) {
    // Held weakly, so the screen does not keep the button alive. Each overload drops what the
    // other one set, so setLegendEnabled acts on one kind of control at a time.
    legendButtonView_ = button;
    legendButtonItem_.reset();
    if (!button) return;
    std::weak_ptr<OVMapViewController> weak = self();
    button->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control&, const pf::ui::Event*) {
        if (auto screen = weak.lock()) screen->legendButtonPressed();
    });
}

void OVMapViewController::setLegendButton(std::shared_ptr<pf::ui::BarButtonItem> item) {
    legendButtonItem_ = item;
    legendButtonView_.reset();
}

// A button is hidden, a bar item greyed.
void OVMapViewController::setLegendEnabled(bool enabled) {
    if (auto button = legendButtonView_.lock()) button->setHidden(!enabled);
    if (auto item = legendButtonItem_.lock()) item->setEnabled(enabled);
}

// Clears the image but leaves the view's hidden state alone, which visibleRectangleChanged reads
// to decide whether to load a new legend.
void OVMapViewController::removeLegend() { legendView_->setImage(nullptr); }


// ---- Regions -------------------------------------------------------------------------------

std::vector<std::string> OVMapViewController::regionNames(const vbase::MapLayers& layers,
                                                          const std::string& automatic) {
    // The set removes duplicates and sorts, as many layers may share one area. Layers without a
    // named area add nothing.
    std::set<std::string> names;
    for (const auto& layer : layers) {
        if (!layer) continue;
        if (auto name = areaName(*layer)) names.insert(*name);
    }
    std::vector<std::string> sorted(names.begin(), names.end());
    // The automatic entry makes sense only with a choice: areas B, A, B give automatic, A, B,
    // while a single area A gives just A.
    if (sorted.size() >= 2) sorted.insert(sorted.begin(), automatic);
    return sorted;
}

// Used both to fill the list and to read the index picked from it, so the two agree as long as the
// group stays the same.
std::vector<std::string> OVMapViewController::currentRegionNames() const {
    return regionNames(groupLayers(), localized("Automatic"));
}

void OVMapViewController::regionButtonPressed(const std::shared_ptr<pf::ui::View>& sender) {
    const auto names = currentRegionNames();
    // No group, or no named area in it, means no list is presented.
    if (names.empty()) return;
    auto list = std::make_shared<OVMapRegionsViewController>();
    list->setRegions(names);
    list->setRegionLocked(regionLocked_);
    list->setCurrentParameterDesc(currentParameterDesc_);
    list->setDelegate(std::weak_ptr<OVMapRegionsViewControllerDelegate>(self()));
    const double header = OVTableSectionView::heightForTableViewStyle(pf::ui::TableView::Style::Plain);
    // Room for all the rows and the header, so the popover fits its content.
    list->setPreferredContentSize({kRegionListWidth, static_cast<double>(names.size()) * kRegionRowHeight + header});
    list->setModalPresentationStyle(ModalPresentationStyle::Popover);
    if (auto* popover = list->popoverPresentationController()) {
        popover->setBackgroundColor(Colors::popoverBackground());
        // The sender may be null; the popover then gets no anchor here.
        if (sender) {
            popover->setSourceView(sender);
            popover->setSourceRect(sender->bounds());
        }
        if (auto delegate = std::dynamic_pointer_cast<pf::ui::PopoverPresentationControllerDelegate>(list))
            popover->setDelegate(delegate);
    }
    presentViewController(list, true);
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory("Maps", analytics::maps::ChangeRegion, "", 0);
    pf::AnalyticsSink::shared().logEvent(analytics::MapsTabRegionChangeTapped);
}

void OVMapViewController::dismissRegionList() {
    if (presentedViewController()) dismissViewController(true);
}

void OVMapViewController::didSelectRowAtIndex(pf::ui::ViewController&, std::int64_t index) {
    // The returns inside leave just this step, so the labels below are refreshed even when the
    // index is out of range or the step throws.
    runStep("the region", [&] {
        // Done before the index is checked, so the list closes whatever was picked.
        dismissRegionList();
        const auto names = currentRegionNames();
        if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return;
        const std::string& name = names[static_cast<std::size_t>(index)];
        vbase::MapLayers matching;
        for (const auto& layer : groupLayers()) {
            if (areaName(*layer) == name) matching.push_back(layer);
        }
        // No layer's area bears the picked name, which is how the automatic entry is recognised.
        // If no region is locked there is nothing to undo.
        if (matching.empty()) {
            if (!regionLocked_) return;
            // Flips the lock off, stops the animation and chooses layers for the current bounds.
            // The null sender leaves the button alone, so its look is set here.
            regionLockPressed(nullptr);
            if (isPad()) lockButton_->setSelected(false);
            else showRegionIcon(MapScreenImages::kMapIcon);
            return;
        }
        buildDisplayEntries(matching.front());
        if (isPlaying_) stopAnimation();
        // Locked before the map moves to the area below: a change of bounds then reaches
        // visibleRectangleChanged, which leaves the layers picked here in place.
        regionLocked_ = true;
        if (isPad()) lockButton_->setSelected(true);
        else showRegionIcon(MapScreenImages::kLockOn);
        // Set after buildDisplayEntries, so the region's layers replace the member list that a
        // group of type 2 puts there.
        currentParameterDescArray_ = matching;
        controlsView_->setHidden(false);
        for (const auto& layer : matching) fetchDtgsForParameter(layer);
        scrollView_->setMapArea(matching.front()->mapArea(), true);
    });
    runStep("the labels", [&] { refreshCityLabelsForRegion(); });
}

void OVMapViewController::regionLockPressed(pf::ui::Button* sender) {
    if (isPlaying_) stopAnimation();
    regionLocked_ = !regionLocked_;
    if (sender) sender->setSelected(regionLocked_);
    // Unlocking lets the layers follow the map again at once, without waiting for a move. Locking
    // keeps what is shown.
    if (!regionLocked_) visibleRectangleChanged(scrollView_->currentBounds());
}

// ---- The jump ------------------------------------------------------------------------------

void OVMapViewController::zoomToLocation(const vbase::LocationResult& location, const std::string& parameter) {
    // Before the view loads the map view has no size, delegate or service, and the group would be
    // chosen with no rectangle to choose layers for; the first appearance would then zoom to the
    // current place over the jump. The latest jump waits for that appearance.
    if (!isViewLoaded()) {
        // The location is copied, since the caller's reference may be gone by the time the jump is
        // made.
        pendingJump_ = PendingJump{std::make_shared<vbase::LocationResult>(location), parameter};
        return;
    }
    // This jump takes the place of one still waiting, which must not run after it.
    pendingJump_.reset();
    // 1.
    const auto place = jumpGroup(parameters_, parameter);
    const std::shared_ptr<MapGroupDescriptor> match = place ? place->group : nullptr;
    if (place) {
        if (auto layerMenu = layerController()) layerMenu->selectRow(place->row, place->section);
        if (layerSegment_ && static_cast<std::size_t>(place->row) < layerSegment_->numberOfSegments())
            layerSegment_->setSelectedSegmentIndex(static_cast<int>(place->row));
    }
    // 2.
    auto area = std::make_shared<vbase::MapArea>();
    // Both corners are the same point, so the area has no size: longitude 10, latitude 50 gives a
    // rectangle from (10, 50) to (10, 50). A missing coordinate counts as 0.
    auto corner = std::make_shared<vbase::BoundingRect>();
    const double lon = location.longitude() ? location.longitude()->doubleValue() : 0;
    const double lat = location.latitude() ? location.latitude()->doubleValue() : 0;
    corner->setLongitude1(lon);
    corner->setLatitude1(lat);
    corner->setLongitude2(lon);
    corner->setLatitude2(lat);
    area->setBoundingRects(std::make_shared<vbase::BoundingRects>(vbase::BoundingRects{corner}));
    // 3.
    if (!match) return scrollView_->setVisibleArea(area, false, true);
    // 4. The group is chosen for the new visible rectangle, on the loop's next pass.
    setCurrentGroup(nullptr);
    // The group was cleared first, so a change of bounds during this move picks no layers. It also
    // makes the later call a real change of group, even when the match was already current.
    scrollView_->setVisibleArea(area, false, true);
    std::weak_ptr<OVMapViewController> weak = self();
    // The match is held strongly, so the group outlives a menu replaced in the meantime. The
    // screen is held weakly, and if it is gone nothing happens.
    pf::DispatchQueue::main().async([weak, match] {
        if (auto screen = weak.lock()) screen->setCurrentGroup(match);
    });
}

// Groups of the second level only; layers lying in a top-level group are not searched.
std::optional<OVMapViewController::MenuPlace> OVMapViewController::jumpGroup(const pf::Array& menuGroups,
                                                                            const std::string& parameter) {
    const auto menu = MapMenuUtilities::menuItems(menuGroups);
    // A layer without an id does not match, not even an empty parameter.
    auto names = [&](const std::shared_ptr<vbase::MapMenuItem>& item) {
        auto layer = std::dynamic_pointer_cast<MapParameterDescriptor>(item);
        return layer && layer->paramID() == parameter;
    };
    for (std::size_t section = 0; section < menu.size(); ++section) {
        auto top = asGroup(menu[section]);
        if (!top) continue;
        const auto& items = itemsOf(*top);
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto group = asGroup(items[i]);
            if (!group) continue;
            // Looks at the group's own layers and at those one nested level down. The two itemsOf
            // calls refer to the same list, so the iterators belong together.
            const bool holds = std::any_of(itemsOf(*group).begin(), itemsOf(*group).end(), [&](const auto& item) {
                if (auto nested = asGroup(item)) return std::any_of(itemsOf(*nested).begin(), itemsOf(*nested).end(), names);
                return names(item);
            });
            // The second-level group is returned even when the layer lies in a nested one, because
            // row and section describe that level.
            if (holds) return MenuPlace{group, static_cast<std::int64_t>(i), static_cast<std::int64_t>(section)};
        }
    }
    return std::nullopt;
}

pf::Array OVMapViewController::filterParametersFromGroup(const MapGroupDescriptor& group,
                                                         const vbase::LocationResult& location) {
    // Keeps the items of the group that cover the place, in their order. A nested group is judged
    // by its first item alone.
    pf::Array covering;
    for (const auto& item : itemsOf(group)) {
        std::shared_ptr<MapParameterDescriptor> judged = std::dynamic_pointer_cast<MapParameterDescriptor>(item);
        if (auto nested = asGroup(item)) {
            // An empty nested group, or one whose first item is not a layer, gives null and is
            // left out.
            judged = itemsOf(*nested).empty() ? nullptr
                                              : std::dynamic_pointer_cast<MapParameterDescriptor>(itemsOf(*nested).front());
        }
        // The item itself is added, not the layer it was judged by, so a nested group stays whole.
        if (judged && coversPlace(*judged, location)) covering.emplace_back(pf::ObjectPtr(item));
    }
    return covering;
}

}  // namespace app
