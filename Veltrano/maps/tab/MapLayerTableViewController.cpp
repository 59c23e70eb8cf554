/*
 * Feeds a table with the entries of a map menu, widens its rows when the enclosing panel opens and
 * passes the user's choice to the map screen. setMenuContent stores the content and its parsed
 * items, then reloads; the table callbacks read both through sectionCount, sectionGroup and
 * itemAt, so those fields have to change before a reload. currentSelection_ and isOpen_ are the
 * shared state from which row heights, cells and headers are derived. User taps go out through
 * didSelectRowAtIndexPath, while selectRow takes the screen's choice without reporting it back. A
 * pull asks the screen for a fetch and stays marked as loading until didReloadData is called.
 */
#include "Veltrano/maps/tab/MapLayerTableViewController.h"

#include <array>
#include <cmath>
#include <string_view>

#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tab/MapLayerCell.h"
#include "Veltrano/maps/tab/MapTabImages.h"
#include "Veltrano/maps/tab/MapTabTexts.h"
#include "Veltrano/maps/tab/OVMapViewContainer.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/AsyncImageView.h"
#include "Veltrano/shell/interface/OVButton.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/interface/PullToRefreshHeaderView.h"
#include "Veltrano/shell/interface/TextFitting.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/URL.h"
#include "platform/graphics/Image.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/GradientLayer.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"

namespace app {

using pf::ui::IndexPath;
using pf::ui::TableView;

namespace {

// The count has to equal the number of entries. A larger one would leave blank entries at the end,
// and these would match a menu entry without a name, which would then be titled as the cloud
// product.
constexpr std::array<std::string_view, 11> kCloudNames = {
    "Cloud and Precipitation", "Wolken und Niederschlag", "Neerslag", "Nedbør", "Opad", "Nederbörd",
    "Precipitación", "Précipitation", "Precipitazione", "Sade", "Осадки",
};

// Matched whole and character for character, so the doubled space in the Italian text is part of
// the match. A tidied entry no longer matches, and descriptionAt then shows the menu's own text
// instead of the localized one.
constexpr std::array<std::string_view, 11> kCloudDescriptions = {
    "3-hourly cloud cover and precipitation forecasts for the next 2 days. Available worldwide.",
    "Weltweite 3-stündliche Wolken- und Niederschlagsvorhersage für die nächsten zwei Tage.",
    "3 uurlijkse bewolkings -en neerslagverwachting voor de komende 2 dagen. Wereldwijd beschikbaar",
    "3-timers skydække og nedbørsprognoser for de næste 2 dage. Tilgængelig over hele verden.",
    "3-godzinna prognoza zachmurzenia i opadów na okres 2 dni. Dostępna dla całego świata.",
    "3-timmes molnighet och nederbörds prognos för de kommande 2 dagarna. Tillgängligt över hela världen.",
    "Nubosidad cada tres horas y pronósticos de precipitación para los 2 días siguientes. Disponibles a nivel mundial.",
    "Prévisions tri-horaire pour les 2 prochains jours de la couverture nuageuse et des précipitations. Couverture "
    "mondiale.",
    "Previsioni della  copertura nuvolosa tri-oraria e delle precipitazioni per i prossimi 2 giorni. Disponibile per "
    "tutto il mondo.",
    "3-tunnin pilvipeite ja sateen ennusteet seuraaville 2 päivälle. Saatavilla maailmanlaajuisesti.",
    "3-часовой прогноз облачности и осадков на 2 дня. По всему миру.",
};

// This text and the next one are the lookup keys passed to localized(), not only wording: editing
// a character here asks for a different key.
constexpr const char* kOverviewDescription =
    "Displays a worldwide weather overview. Tap a city name to activate a weather symbol and temperature. Tap again "
    "to dismiss.";
constexpr const char* kCloudDescription = "3 hourly cloud cover for the next 2 days. Available worldwide.";

// Compares whole strings, with no trimming, case folding or partial matches.
template <std::size_t N>
bool contains(const std::array<std::string_view, N>& texts, const std::string& text) {
    for (const std::string_view entry : texts) {
        if (entry == text) return true;
    }
    return false;
}

std::string localized(const std::string& key) { return MapTabTexts::localized(key); }

double scaleOfScreen() { return pf::ui::Screen::mainScreen().scale(); }

}  // namespace

MapLayerTableViewController::MapLayerTableViewController() : TableViewController(TableView::Style::Plain) {
    setTitle(localized("Layers"));
}

MapLayerTableViewController::~MapLayerTableViewController() = default;

// shared_from_this needs an owning shared_ptr, so this cannot be used in the constructor. The
// callbacks below turn the result into a weak pointer before they queue work.
std::shared_ptr<MapLayerTableViewController> MapLayerTableViewController::self() {
    return std::dynamic_pointer_cast<MapLayerTableViewController>(shared_from_this());
}

bool MapLayerTableViewController::isCloudName(const std::string& name) { return contains(kCloudNames, name); }

bool MapLayerTableViewController::isCloudDescription(const std::string& description) {
    return contains(kCloudDescriptions, description);
}

// ---- Loading -------------------------------------------------------------------------------

void MapLayerTableViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    TableView& table = tableView();
    refreshHeaderView_ = std::make_shared<PullToRefreshHeaderView>(table.bounds());
    // The delegate can only be set now, not at construction, because self() needs the controller
    // to be owned already.
    refreshHeaderView_->setDelegate(std::static_pointer_cast<PullToRefreshHeaderDelegate>(self()));
    table.addSubview(refreshHeaderView_);
    isReloading_ = false;

    navigationItem().setTitle(localized("Layers"));
    table.setBackgroundColor(Colors::background());
    table.setSeparatorColor(Colors::tableSeparator());

    installBarItems();

    // Headers and selection go back to their starting state before the reload, since the reload
    // asks for both through the callbacks.
    sectionViews_.clear();
    currentSelection_ = {0, 0};
    table.reloadData();
    // Before a menu has come the table has no sections, so even row {0, 0} does not exist and must
    // not be selected.
    if (exists(currentSelection_) && menuContent_)
        table.selectRowAtIndexPath(currentSelection_, true, TableView::ScrollPosition::Top);
    table.setTableFooterView(std::make_shared<pf::ui::View>());
}

// The container wires the menu once the children's views are in, which happens after this view
// loaded: the bar items follow whichever comes last.
void MapLayerTableViewController::installBarItems() {
    if (!isViewLoaded() || !mapViewContainer_) return;
    // The layers button is the container's alone; the legend button waits for the map screen.
    if (!navigationItem().leftBarButtonItem()) {
        // The button is made once, so its handler keeps the container known at that moment; the
        // check above stops later calls from replacing it.
        OVMapViewContainer* container = mapViewContainer_;
        navigationItem().setLeftBarButtonItem(pf::ui::BarButtonItem::withImage(
            MapTabImages::named(MapTabImages::kLayers), pf::ui::BarButtonItem::Style::Plain,
            [container](pf::ui::BarButtonItem& item) { container->navDidPan(&item); }));
    }
    // This method runs from viewDidLoad and from both setters, in whatever order they come. An
    // existing legendItem_ ends it here, so the screen is handed one button and not a new one per
    // call.
    auto screen = mapViewController();
    if (!screen || legendItem_) return;
    // The handler holds the screen weakly, because the screen is handed the item below; a strong
    // pointer would form a cycle if the screen keeps it.
    std::weak_ptr<OVMapViewController> weak = screen;
    legendItem_ = pf::ui::BarButtonItem::withImage(MapTabImages::named(MapTabImages::kInfo),
                                                   pf::ui::BarButtonItem::Style::Plain, [weak](pf::ui::BarButtonItem&) {
                                                       if (auto map = weak.lock()) map->legendButtonPressed();
                                                   });
    // Starts disabled, and nothing in this class enables it later; the screen receives the item
    // for that purpose through setLegendButton.
    legendItem_->setEnabled(false);
    setToolbarItems({legendItem_});
    screen->setLegendButton(legendItem_);
}

void MapLayerTableViewController::setMapViewController(std::weak_ptr<OVMapViewController> screen) {
    mapViewController_ = std::move(screen);
    // The pointer is stored first because installBarItems reads it back through
    // mapViewController().
    installBarItems();
}

void MapLayerTableViewController::setMapViewContainer(OVMapViewContainer* container) {
    mapViewContainer_ = container;
    installBarItems();
}

unsigned MapLayerTableViewController::supportedInterfaceOrientations() const {
    return pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad
               ? pf::ui::InterfaceOrientationMaskAll
               : pf::ui::InterfaceOrientationMaskAllButUpsideDown;
}

// ---- Content -------------------------------------------------------------------------------

int MapLayerTableViewController::sectionCount() const {
    // With no menu, or an empty one, the weather row disappears too: the table has no sections at
    // all, which leaves the no-network background uncovered.
    if (!menuContent_ || menuContent_->empty()) return 0;
    auto first = menuItems_.empty() ? nullptr : std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(menuItems_.front());
    // One section is added for the weather row: three groups with a type-3 group in front give 4
    // sections, numbered 0 to 3. With another first entry the same content gives 1, the weather
    // row alone.
    if (first && first->iGroupType() == kMenuGroupType) return static_cast<int>(menuContent_->size()) + 1;
    return 1;
}

// A section the table does not have holds no group, so a path into it shows and chooses nothing.
std::shared_ptr<vbase::MapGroupDescriptor> MapLayerTableViewController::sectionGroup(int section) const {
    // Section 1 is menuItems_[0], section 2 is menuItems_[1]. The item list is checked apart from
    // sectionCount, which counts the raw content, so a parsed list of another length cannot be
    // overrun.
    if (section < 1 || section >= sectionCount() || static_cast<std::size_t>(section - 1) >= menuItems_.size()) return nullptr;
    return std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(menuItems_[static_cast<std::size_t>(section - 1)]);
}

// Path {2, 0} gives the first entry of the second group. The result may be a group or another kind
// of menu item, so callers that need a description, icon or help page cast it and treat a failed
// cast as having none.
std::shared_ptr<vbase::MapMenuItem> MapLayerTableViewController::itemAt(const IndexPath& indexPath) const {
    auto group = sectionGroup(indexPath.section);
    if (!group || !group->items() || indexPath.row < 0) return nullptr;
    if (static_cast<std::size_t>(indexPath.row) >= group->items()->size()) return nullptr;
    return (*group->items())[static_cast<std::size_t>(indexPath.row)];
}

std::string MapLayerTableViewController::titleAt(const IndexPath& indexPath) const {
    if (indexPath.section == 0) return indexPath.row == 0 ? localized("Weather (current)") : std::string();
    auto item = itemAt(indexPath);
    if (!item) return {};
    const std::string name = item->name().value_or("");
    // The menu's name is replaced only on an exact match with a known cloud name; other names are
    // shown as delivered.
    return isCloudName(name) ? localized("Cloud") : name;
}

std::string MapLayerTableViewController::descriptionAt(const IndexPath& indexPath) const {
    if (indexPath.section == 0) return indexPath.row == 0 ? localized(kOverviewDescription) : std::string();
    // Only group entries carry a description here, so a layer listed directly gets an empty text
    // and keeps the plain row height when selected.
    auto group = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(itemAt(indexPath));
    if (!group) return {};
    const std::string description = group->desc().value_or("");
    return isCloudDescription(description) ? localized(kCloudDescription) : description;
}

std::optional<std::string> MapLayerTableViewController::iconAddress(const vbase::MapGroupDescriptor& group, double scale) {
    if (!group.iconImg() || group.iconImg()->empty() || !group.iconImgBaseURL() || group.iconImgBaseURL()->empty())
        return std::nullopt;
    std::string file = *group.iconImg();
    if (scale > 1) file = pf::format("%@@2x.png", file.substr(0, file.find(".png")));
    return pf::format("%@%@", *group.iconImgBaseURL(), file);
}

void MapLayerTableViewController::setMenuContent(const std::optional<pf::Array>& content) {
    TableView& table = tableView();
    // The background follows whether content was delivered, not whether it has entries: an empty
    // menu clears the notice and leaves an empty table.
    if (content) {
        table.setBackgroundView(nullptr);
    } else {
        table.setBackgroundView(makeNoNetworkView());
        if (mapViewContainer_) mapViewContainer_->notifyNoNetwork();
    }
    // Content and items have to change together and before reloadData, as the section count comes
    // from the first and the rows from the second. currentSelection_ is kept, so it may name a row
    // the new menu lacks; exists() guards its later uses.
    menuContent_ = content;
    menuItems_ = content ? vbase::MapMenuUtilities::menuItems(*content) : vbase::MapMenuItems{};
    // Headers are kept by section number with their titles, so those of the earlier menu would
    // otherwise appear over the new groups.
    sectionViews_.clear();
    table.reloadData();
}

std::shared_ptr<pf::ui::View> MapLayerTableViewController::makeNoNetworkView() const {
    // The cast is needed because tableView() is not const; only the bounds are read through it.
    const pf::Rect bounds = const_cast<MapLayerTableViewController*>(this)->tableView().bounds();
    auto background = std::make_shared<pf::ui::View>(pf::Rect{0, 0, bounds.width, bounds.height});

    auto strip = std::make_shared<pf::ui::View>(pf::Rect{0, 0, bounds.width, kNoNetworkStripHeight});
    const pf::Color stripColour = Colors::header().colorWithAlphaComponent(0.9);
    strip->setBackgroundColor(stripColour);
    auto gradient = std::make_shared<pf::ui::GradientLayer>();
    gradient->setFrame(strip->bounds());
    // The strip colour comes back as the second stop, so the white sheen fades into the strip by
    // just past half its height, at half strength.
    gradient->setColors({pf::Color::whiteColor(), stripColour});
    gradient->setStartPoint({0, 0});
    gradient->setEndPoint({0, 0.51});
    gradient->setOpacity(0.5);
    strip->layer().addSublayer(gradient);
    auto title = std::make_shared<pf::ui::Label>(pf::Rect{kNoNetworkLabelX, 0, bounds.width - kNoNetworkLabelX, kNoNetworkStripHeight});
    title->setText(localized("No Network Connection"));
    title->setFont(pf::Font::boldSystemFontOfSize(14));
    title->setTextColor(pf::Color::whiteColor());
    title->setBackgroundColor(pf::Color::clearColor());
    strip->addSubview(title);
    background->addSubview(strip);

    // One factor scales picture and message alike, so the text keeps its place relative to the
    // picture at any table width. On a table twice as wide as the picture f is 2 and the message
    // starts at y = 716.
    const double f = bounds.width / MapTabImages::kNoWifiWidth;
    auto picture = std::make_shared<pf::ui::ImageView>(
        pf::Rect{0, kNoNetworkStripHeight, std::round(f * MapTabImages::kNoWifiWidth), std::round(f * MapTabImages::kNoWifiHeight)});
    picture->setImage(MapTabImages::named(MapTabImages::kNoWifi));
    picture->setContentMode(pf::ui::View::ContentMode::ScaleAspectFill);
    background->addSubview(picture);

    const std::string text = localized("Please connect your device to a working network and check your internet access.");
    const pf::Font font = pf::Font::systemFontOfSize(13);
    auto message = std::make_shared<pf::ui::Label>(pf::Rect{20, std::round(f * 358), std::round(f * 290), 50});
    message->setText(text);
    message->setFont(font);
    message->setTextColor(pf::Color::whiteColor());
    message->setBackgroundColor(pf::Color::clearColor());
    message->setTextAlignment(pf::TextAlignment::Center);
    // The one-line width divided by 280 and rounded up gives the line count: a text 500 points
    // wide needs 500 / 280 = 1.79, so 2 lines.
    message->setNumberOfLines(static_cast<int>(std::ceil(TextFitting::sizeOfText(text, font).width / kNoNetworkTextWidth)));
    background->addSubview(message);
    return background;
}

// ---- Table ---------------------------------------------------------------------------------

std::optional<int> MapLayerTableViewController::numberOfSectionsInTableView(TableView&) { return sectionCount(); }

int MapLayerTableViewController::numberOfRowsInSection(TableView&, int section) {
    // Answers 1 even without a menu; sectionCount is what removes the weather row in that case.
    if (section == 0) return 1;
    auto group = sectionGroup(section);
    return group && group->items() ? static_cast<int>(group->items()->size()) : 0;
}

// Asks this class's own callbacks and not the table, so the answer follows the current content.
// Negative paths are refused first, and the section is checked before its rows are counted.
bool MapLayerTableViewController::exists(const IndexPath& indexPath) {
    TableView& table = tableView();
    if (indexPath.section < 0 || indexPath.row < 0) return false;
    if (indexPath.section >= numberOfSectionsInTableView(table).value_or(1)) return false;
    return indexPath.row < numberOfRowsInSection(table, indexPath.section);
}

std::shared_ptr<pf::ui::TableViewCell> MapLayerTableViewController::cellForRowAtIndexPath(TableView& table,
                                                                                        const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MapLayerCell>(
        table.dequeueReusableCellWithIdentifier(MapLayerCell::kReuseIdentifier, indexPath));
    if (!cell) return table.dequeueReusableCellWithIdentifier(MapLayerCell::kReuseIdentifier, indexPath);
    configure(*cell, indexPath);
    return cell;
}

// Sets everything a reused cell may still carry from its earlier row: texts, help path, icon,
// accessory, description visibility and title alpha. The description text has to be in place
// before the height is fitted below, which reads it back from the label.
void MapLayerTableViewController::configure(MapLayerCell& cell, const IndexPath& indexPath) {
    cell.titleLabel().setText(titleAt(indexPath));
    cell.descLabel().setText(descriptionAt(indexPath));
    cell.infoButton().setHidden(true);
    cell.infoButton().setIndexPath(std::nullopt);
    showIcon(cell, indexPath);
    auto group = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(itemAt(indexPath));
    // Stored only for rows with a help page; infoButtonPressed does nothing when the path is
    // missing.
    if (group && group->moreInfo()) cell.infoButton().setIndexPath(indexPath);
    // Rows with a help page offer it through the row's detail button (the info button stays hidden).
    cell.setAccessoryType(group && group->moreInfo() ? pf::ui::TableViewCell::AccessoryType::DetailButton
                                                     : pf::ui::TableViewCell::AccessoryType::None);

    TableView& table = tableView();
    if (indexPath == currentSelection_) {
        if (isOpen_) {
            pf::Rect frame = cell.descLabel().frame();
            // Has to run before shareLayoutsOf: it creates prototype_ on first use and puts this
            // row's text into it. With the label at x = 46 and a table 320 points wide, the text
            // is fitted to 320 - 92 = 228 points, the same width heightForRowAtIndexPath uses.
            frame.height = fittedDescriptionHeight(cell.descLabel().text(), table.bounds().width - 2 * frame.x);
            // The row draws the text as the prototype measured it.
            cell.descLabel().shareLayoutsOf(*prototype_);
            cell.descLabel().setFrame(frame);
            cell.descLabel().setHidden(false);
        } else {
            cell.descLabel().setHidden(true);
        }
        // The selection mark belongs to the table's own selection, so the row is selected again
        // whenever its cell is set up, without scrolling.
        table.selectRowAtIndexPath(indexPath, true, TableView::ScrollPosition::None);
    } else {
        cell.descLabel().setHidden(true);
    }
    // Alpha and not the hidden flag, so that setIsOpen can fade the titles. Cells that scroll in
    // later get the matching value here.
    cell.titleLabel().setAlpha(isOpen_ ? 1 : 0);
}

void MapLayerTableViewController::showIcon(MapLayerCell& cell, const IndexPath& indexPath) {
    AsyncImageView& icon = cell.rightImage();
    // A reused row never shows its earlier row's icon, nor receives it late.
    icon.cancelDownload();
    icon.setImage(nullptr);
    // Sources are tried in order: the fixed weather image for section 0, an image MapTabImages has
    // under the icon's name, then a download. An entry that is no group, or has no icon name,
    // stays blank.
    if (indexPath.section == 0) return icon.setImage(MapTabImages::named(MapTabImages::kWeather));
    auto group = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(itemAt(indexPath));
    if (!group || !group->iconImg() || group->iconImg()->empty()) return;
    if (auto image = MapTabImages::named(*group->iconImg())) return icon.setImage(image);
    if (auto address = iconAddress(*group, scaleOfScreen())) icon.displayImageWithURL(*address);
}

// Leaves the measured text in prototype_, which configure relies on when it shares the layout with
// the row's label.
double MapLayerTableViewController::fittedDescriptionHeight(const std::string& text, double width) {
    if (!prototype_) prototype_ = MapLayerCell::makeDescriptionLabel();
    pf::ui::Label& label = *prototype_;
    label.setText(text);
    // A table narrower than the two margins would give a negative width, so it is held at 0. The
    // height limit of 1e6 leaves the text in effect unbounded.
    return label.sizeThatFits({std::max(0.0, width), 1e6}).height;
}

std::optional<double> MapLayerTableViewController::heightForRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    // Only the selected row of the open panel grows, so opening, closing and changing the
    // selection all need the affected rows reloaded.
    if (!isOpen_ || indexPath != currentSelection_) return kRowHeight;
    const std::string text = descriptionAt(indexPath);
    if (text.empty()) return kRowHeight;
    // Measured at the width the row's own label is fitted at, so that no last line is cut.
    const double width = table.bounds().width - 2 * MapLayerCell::kTextX;
    // A description fitted at 48 points gives 48 + 10 + 44 = 102.
    return fittedDescriptionHeight(text, width) + kDescriptionGap + kRowHeight;
}

std::shared_ptr<pf::ui::View> MapLayerTableViewController::viewForHeaderInSection(TableView& table, int section) {
    // Kept headers are returned as they are, without a new title or alpha: setMenuContent has to
    // clear them for new titles, and setIsOpen has to update their alpha.
    if (auto kept = sectionViews_.find(section); kept != sectionViews_.end()) return kept->second;
    std::string title;
    if (section == 0) {
        title = localized("General");
    } else if (auto group = sectionGroup(section)) {
        title = group->name().value_or("");
    }
    auto header = OVTableSectionView::tableSectionViewWithTitle(title, table);
    // A header first made while the panel is closed starts with its title invisible, and setIsOpen
    // fades it in later through sectionViews_.
    header->titleLabel().setAlpha(isOpen_ ? 1 : 0);
    sectionViews_[section] = header;
    return header;
}

std::optional<double> MapLayerTableViewController::heightForHeaderInSection(TableView& table, int) {
    return OVTableSectionView::heightForTableViewStyle(table.style());
}

// ---- Selection -----------------------------------------------------------------------------

void MapLayerTableViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.section == 0) {
        // A null group tells the screen that the weather overview was chosen.
        if (auto screen = mapViewController()) screen->setCurrentGroup(nullptr);
    } else if (auto group = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(itemAt(indexPath))) {
        // Let the table finish the user's selection before the map changes.
        std::weak_ptr<OVMapViewController> weak = mapViewController_;
        // The screen is held weakly, so a queued choice does not keep it alive, while the group is
        // held strongly and survives a menu replaced in the meantime.
        pf::DispatchQueue::main().async([weak, group] {
            if (auto screen = weak.lock()) screen->setCurrentGroup(group);
        });
    }
    // A layer listed directly in a group is no group the screen could show: its row only selects.
    const IndexPath previous = currentSelection_;
    // The old path is saved first because both rows change: the earlier one shrinks to 44 points
    // and the new one grows. In the closed panel every row has the same height and no description,
    // so no reload is needed.
    currentSelection_ = indexPath;
    if (isOpen_ && menuContent_) reloadRows(previous, indexPath);
}

void MapLayerTableViewController::reloadRows(const IndexPath& first, const IndexPath& second) {
    std::vector<IndexPath> rows;
    if (exists(first)) rows.push_back(first);
    // A tap on the row already selected must list it once, not twice. The earlier row may also be
    // gone after a change of menu, hence the check on each path.
    if (second != first && exists(second)) rows.push_back(second);
    if (!rows.empty()) tableView().reloadRowsAtIndexPaths(rows, TableView::RowAnimation::Automatic);
}

void MapLayerTableViewController::selectRow(std::int64_t row, std::int64_t section) {
    // Both values must fit an int after the conversion. The section limit is one stricter because
    // 1 is added below: INT32_MAX itself would overflow. Row 2 of menu section 0 becomes the table
    // path {1, 2}.
    if (row < 0 || section < 0 || row > INT32_MAX || section >= INT32_MAX) return;
    const IndexPath indexPath{static_cast<int>(section) + 1, static_cast<int>(row)};
    if (!exists(indexPath)) return;
    currentSelection_ = indexPath;
    // A full reload redraws the old and the new row, and configure then selects the new one in the
    // table. The map screen is not called, since the choice came from there.
    tableView().reloadData();
    if (menuContent_) tableView().scrollToRowAtIndexPath(indexPath, TableView::ScrollPosition::None, false);
}

void MapLayerTableViewController::setIsOpen(bool open) {
    // The flag changes before the reload, which asks for the row's height and cell again. With no
    // view loaded the flag is enough, as cells and headers take their alpha from it when they are
    // made.
    isOpen_ = open;
    if (!isViewLoaded()) return;
    if (exists(currentSelection_) && menuContent_)
        tableView().reloadRowsAtIndexPaths({currentSelection_}, TableView::RowAnimation::Automatic);
    const double alpha = open ? 1 : 0;
    // Read after the reload, so that the list can include the replaced cell. The block captures
    // cells and headers by value and so keeps them alive as long as it exists itself.
    std::vector<std::shared_ptr<pf::ui::TableViewCell>> cells = tableView().visibleCells();
    std::map<int, std::shared_ptr<OVTableSectionView>> headers = sectionViews_;
    pf::ui::View::animateWithDuration(kFadeDuration, [cells, headers, alpha] {
        for (const auto& cell : cells) {
            if (auto row = std::dynamic_pointer_cast<MapLayerCell>(cell)) row->titleLabel().setAlpha(alpha);
        }
        for (const auto& [section, header] : headers) {
            for (const auto& subview : header->subviews()) {
                // Only labels are faded; the header's other subviews stay visible in the closed
                // panel.
                if (std::dynamic_pointer_cast<pf::ui::Label>(subview)) subview->setAlpha(alpha);
            }
        }
    });
}

// ---- Help ----------------------------------------------------------------------------------

void MapLayerTableViewController::infoButtonPressed(pf::ui::Button* sender) {
    auto* button = dynamic_cast<OVButton*>(sender);
    if (!button || !button->indexPath()) return;
    // Takes the same path as the row's detail button, so both open the same page under the same
    // checks.
    accessoryButtonTappedForRowWithIndexPath(tableView(), *button->indexPath());
}

void MapLayerTableViewController::accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.section < 1) return;
    auto group = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(itemAt(indexPath));
    if (!group || !group->moreInfo()) return;
    // Only a web page: a help address of another kind opens nothing.
    const auto url = pf::URL::parse(*group->moreInfo());
    // An address that does not parse or has no host is refused as well, so the page controller is
    // given only a complete web address.
    if (!url || (url->scheme() != "http" && url->scheme() != "https") || url->host().empty()) return;
    auto page = OVWebViewController::withNibName(OVWebViewController::kModalNibName);
    if (!page) return;
    page->setTitle(localized("Help"));
    page->setCurrentRequest(*url);
    page->setEnablePageScaling(false);
    // The page's close control: a form sheet fills a phone's screen and has no other way out.
    std::weak_ptr<OVWebViewController> weak = page;
    // The page owns this item and the item its handler, so a strong pointer to the page would form
    // a cycle and keep it in memory after it closes.
    page->navigationItem().setLeftBarButtonItem(pf::ui::BarButtonItem::withSystemItem(
        pf::ui::BarButtonItem::SystemItem::Stop, [weak](pf::ui::BarButtonItem&) {
            if (auto shown = weak.lock()) shown->dismiss();
        }));
    auto navigation = std::make_shared<pf::ui::NavigationController>(page);
    navigation->setModalPresentationStyle(pf::ui::ViewController::ModalPresentationStyle::FormSheet);
    // Presented from the tab bar controller when there is one; otherwise this controller presents
    // the page itself.
    pf::ui::ViewController* presenter = tabBarController();
    if (!presenter) presenter = this;
    presenter->presentViewController(navigation, true);
}

// ---- Pull-to-refresh -----------------------------------------------------------------------

void MapLayerTableViewController::scrollViewDidScroll(pf::ui::ScrollView& scrollView) {
    // The header view exists only from viewDidLoad on, so scrolling reported before that is
    // ignored.
    if (refreshHeaderView_) refreshHeaderView_->refreshScrollViewDidScroll(scrollView);
}

void MapLayerTableViewController::scrollViewWillBeginDragging(pf::ui::ScrollView&) { willBeginDrag_.dragBegan(); }

void MapLayerTableViewController::scrollViewDidEndDragging(pf::ui::ScrollView& scrollView, bool) {
    std::weak_ptr<MapLayerTableViewController> weak = self();
    // The raw pointer is only compared at first. It is used after it proves to be the table of a
    // menu that is still alive, so a table gone by the next turn is never touched.
    pf::ui::ScrollView* scroll = &scrollView;
    pf::DispatchQueue::main().async([weak, scroll] {
        auto menu = weak.lock();
        if (menu && menu->refreshHeaderView_ && menu->isViewLoaded() && scroll == &menu->tableView())
            menu->refreshHeaderView_->refreshScrollViewDidEndDragging(*scroll);
    });
}

std::optional<bool> MapLayerTableViewController::refreshHeaderShouldStartUpdating(PullToRefreshHeaderView&) {
    // The drag rule is fed by scrollViewWillBeginDragging, so the answer depends on the drags
    // reported there.
    return willBeginDrag_.shouldStartUpdating();
}

bool MapLayerTableViewController::refreshHeaderDataSourceIsLoading(PullToRefreshHeaderView&) { return isReloading_; }

void MapLayerTableViewController::refreshHeaderDidTriggerRefresh(PullToRefreshHeaderView&) {
    auto screen = mapViewController();
    // With no screen or no layer on the map there is nothing to fetch. The pull is ended at once
    // through didReloadData, or the header would wait for a fetch that was never started.
    if (!screen || screen->currentParameterDescArray().empty()) return didReloadData();
    // Set before the fetch, so that the header sees a running load from the start. Only
    // didReloadData clears it again while the view stays loaded, so the screen has to call that
    // when the fetch fails too.
    isReloading_ = true;
    screen->fetchDtgsForParameter(screen->currentParameterDescArray().front(), true);
}

void MapLayerTableViewController::didReloadData() {
    std::weak_ptr<MapLayerTableViewController> weak = self();
    pf::DispatchQueue::main().async([weak] {
        auto menu = weak.lock();
        if (!menu) return;
        // Cleared before the header is told, because the header can ask
        // refreshHeaderDataSourceIsLoading while it finishes. The flag is cleared even when no
        // view is loaded.
        menu->isReloading_ = false;
        if (menu->refreshHeaderView_ && menu->isViewLoaded())
            menu->refreshHeaderView_->refreshScrollViewDataSourceDidFinishLoading(menu->tableView());
    });
}

}  // namespace app
