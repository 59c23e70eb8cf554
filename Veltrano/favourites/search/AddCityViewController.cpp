/*
 * Runs the add-city table from query to saved favourite. Typed text goes through a restartable
 * timer, the search button goes straight to the service unless the text is a command, and a preset
 * position replaces both with one search when the view loads. Each request takes a number from a
 * shared counter, and an answer whose number is no longer the newest is dropped before it can
 * touch the table. Accepted answers rebuild searchResults_, which the table callbacks read by
 * section and row, so a change to it has to be followed by a reload. Tapping a row stores it and
 * dismisses; the accessory pushes the details instead.
 */
#include "Veltrano/favourites/search/AddCityViewController.h"

#include "Veltrano/favourites/common/FavouritesTexts.h"
#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "Veltrano/favourites/search/AddCityText.h"
#include "Veltrano/favourites/search/SearchResultsCell.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/store/AppSettings.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/location/OVInvalidLocationException.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/sharing/ActivityType.h"
#include "platform/ui/sharing/ActivityViewController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Screen.h"

namespace app {
namespace {

constexpr const char* kSearchPath = "/veltrano";
constexpr const char* kCategory = "Favourites";
constexpr double kFieldCornerRadius = 8;

std::string consumerHost() {
    auto store = DataStore::current();
    return store ? store->context().settings.weatherHost : AppSettings{}.weatherHost;
}

void setNetworkActivity(bool visible) { pf::ui::Application::shared().setNetworkActivityIndicatorVisible(visible); }

// Entries that do not convert to a LocationResult are dropped, so a section can be shorter than
// the service's list; anything but an array gives an empty section.
AddCityViewController::Section placesOf(const pf::Value& list) {
    AddCityViewController::Section section;
    if (!list.array()) return section;
    for (const pf::Value& entry : *list.array()) {
        if (auto place = entry.objectAs<vbase::LocationResult>()) section.push_back(std::move(place));
    }
    return section;
}

}  // namespace

// titles_ is indexed by section, so its order has to stay that of the keys in processSearchResult.
AddCityViewController::AddCityViewController(pf::ui::TableView::Style style)
    : pf::ui::TableViewController(style),
      geoService_(std::make_shared<vbase::GeoService>()),
      titles_{FavouritesTexts::localized("Cities"), FavouritesTexts::localized("Points of Interest")} {
    // The host is read once here, so a later change in the settings does not reach a screen that
    // already exists.
    geoService_->setSearchServer(consumerHost());
    geoService_->setSearchPath(std::string(kSearchPath));
}

AddCityViewController::~AddCityViewController() {
    if (delayedSearch_) delayedSearch_->invalidate();
}

// Needs a shared_ptr that already owns the screen, so it cannot be used from the constructor or
// the destructor.
std::shared_ptr<AddCityViewController> AddCityViewController::self() {
    return std::dynamic_pointer_cast<AddCityViewController>(shared_from_this());
}

unsigned AddCityViewController::supportedInterfaceOrientations() const {
    return pf::ui::InterfaceOrientationMaskPortrait;
}

void AddCityViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    auto& table = tableView();
    table.setBackgroundColor(Colors::background());
    table.setSeparatorColor(Colors::tableSeparator());
    table.setRowHeight(kRowHeight);
    table.setKeyboardDismissMode(pf::ui::ScrollView::KeyboardDismissMode::OnDrag);

    // The position is looked at only here, so setting it after the view has loaded starts no
    // search. With one set, searchBar_ stays null, which is why the later methods test it.
    if (currentLocation_) {
        setTitle(FavouritesTexts::localized("Search Results"));
        searchNear(*currentLocation_);
    } else {
        searchBar_ = std::make_shared<pf::ui::SearchBar>();
        searchBar_->setDelegate(std::static_pointer_cast<pf::ui::SearchBarDelegate>(self()));
        searchBar_->setPlaceholder(FavouritesTexts::localized("Search for a City"));
        searchBar_->setShowsCancelButton(false);
        // As wide as the bar lets it be, as high as the bar.
        searchBar_->sizeToFit();
        searchBar_->setFrame({0, 0, pf::ui::Screen::mainScreen().bounds().width, pf::ui::NavigationBar::kHeight});
        // White text wants a dark field: the bar takes the navigation bar's colour, the field the
        // table's.
        searchBar_->setBarTintColor(Colors::barTint());
        pf::ui::TextField& field = searchBar_->searchField();
        field.setBorderStyle(pf::ui::TextField::BorderStyle::None);
        field.setBackgroundColor(Colors::background());
        field.layer().setCornerRadius(kFieldCornerRadius);
        field.setTextColor(pf::Color::whiteColor());
        navigationItem().setTitleView(searchBar_);
        // The field can only take the focus inside a window: else it takes it once shown.
        focusOnAppear_ = !searchBar_->becomeFirstResponder();
    }
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory(kCategory, "Search for location", "");
}

void AddCityViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    removeNotFoundLabel();
}

void AddCityViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    if (focusOnAppear_ && searchBar_) searchBar_->becomeFirstResponder();
    // Cleared after the first appearance, so coming back from the details does not take the focus
    // again.
    focusOnAppear_ = false;
}

void AddCityViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    if (searchBar_) searchBar_->searchField().resignFirstResponder();
}

std::uint64_t AddCityViewController::beginRequest() {
    setNetworkActivity(true);
    return ++requests_;
}

// Has to be called for every answer, stale or failed too, because it also switches the activity
// indicator off.
bool AddCityViewController::endRequest(std::uint64_t request) {
    setNetworkActivity(false);
    // With request 1 for "Ro" and request 2 for "Rome" under way, requests_ is 2: the answer to 1
    // gives false and is ignored, whichever of the two arrives first.
    return request == requests_;
}

void AddCityViewController::searchNear(const pf::Location& fix) {
    const std::uint64_t request = beginRequest();
    // The callback owns the screen through this pointer, so the screen lives until the service
    // lets go of the callback.
    auto screen = self();
    geoService_->searchForLongitude(static_cast<float>(fix.coordinate().longitude),
                                    static_cast<float>(fix.coordinate().latitude),
                                    [screen, request](std::optional<pf::Dictionary> result, pf::Error error) {
                                        // A failure near the device shows nothing: the table stays empty.
                                        if (!screen->endRequest(request) || error || !result) return;
                                        screen->processSearchResult(*result);
                                    });
}

void AddCityViewController::search(const std::string& text) {
    const std::uint64_t request = beginRequest();
    auto screen = self();
    geoService_->searchForName(text, 0, [screen, request](std::optional<pf::Dictionary> result, pf::Error error) {
        // The staleness test comes before the error test, so a failure of an overtaken search
        // raises no alert.
        if (!screen->endRequest(request)) return;
        if (error) return screen->showSearchError(error);
        if (result) screen->processSearchResult(*result);
    });
}

// Waits for a pause in typing: each change cancels the pending search and, from kMinimumLength
// characters on, starts a new half-second wait. Typing "R", "Ro", "Rom" quickly clears the table
// at "R" and sends only "Rom".
void AddCityViewController::textDidChange(pf::ui::SearchBar&, const std::string& text) {
    if (delayedSearch_) delayedSearch_->invalidate();
    delayedSearch_.reset();
    const std::string trimmed = AddCityText::trimmed(text);
    // Counted after trimming and in characters, so "R " is too short while two non-Latin letters
    // are enough whatever their byte length.
    if (AddCityText::characterCount(trimmed) < kMinimumLength) {
        searchResults_.clear();
        if (isViewLoaded()) tableView().reloadData();
        removeNotFoundLabel();
        return;
    }
    // The timer must not keep a closed screen alive, so it holds it weakly and carries its own
    // copy of the text.
    std::weak_ptr<AddCityViewController> weak = self();
    delayedSearch_ = pf::Timer::scheduled(kSearchDelay, false, [weak, trimmed] {
        if (auto screen = weak.lock()) screen->search(trimmed);
    });
}

void AddCityViewController::searchButtonClicked(pf::ui::SearchBar& bar) {
    // The text is not trimmed here, so a command followed by a space is searched for as a place
    // name.
    const std::string lower = AddCityText::lowercased(bar.text());
    if (const auto command = AddCityText::command(lower)) {
        // Passed as an int because the class's header does not know AddCityText::Command;
        // runCommand casts it back.
        runCommand(static_cast<int>(*command));
    } else {
        // At once and as typed (lower-cased): a delayed search still pending runs as well.
        search(lower);
    }
    bar.searchField().resignFirstResponder();
}

void AddCityViewController::processSearchResult(const pf::Dictionary& result) {
    searchResults_.clear();
    std::size_t total = 0;
    for (const char* key : {vbase::GeoCityNode, vbase::GeoPOINode}) {
        const pf::Value* list = pf::find(result, key);
        if (!list || !list->array()) continue;
        // An empty list still takes a section. With an empty city list and three points of
        // interest there are two sections, total is 3, and only the second shows a header.
        searchResults_.push_back(placesOf(*list));
        total += searchResults_.back().size();
    }
    // Removed before the label may be added again, so two empty answers in a row leave one label,
    // not two.
    removeNotFoundLabel();
    // Without a loaded view the results are only kept; the table reads them through the data
    // source once it exists.
    if (!isViewLoaded()) return;
    tableView().reloadData();
    if (total == 0) showNotFoundLabel();
}

// The table keeps its previous results behind the alert, since a failed search does not reach
// processSearchResult.
void AddCityViewController::showSearchError(const pf::Error& error) {
    auto alert = std::make_shared<pf::ui::AlertController>(
        FavouritesTexts::localized("Error"),
        pf::format(FavouritesTexts::localized("The search could not be completed. %@"),
                   pf::Value(error.localizedDescription())));
    alert->addAction(
        std::make_shared<pf::ui::AlertAction>(FavouritesTexts::localized("OK"), pf::ui::AlertAction::Style::Cancel));
    presentViewController(alert, true);
}

void AddCityViewController::showNotFoundLabel() {
    auto& table = tableView();
    const double row = table.rowHeight();
    auto label = std::make_shared<pf::ui::Label>(pf::Rect{0, 0, table.bounds().width, row});
    label->setTag(kNotFoundLabelTag);
    label->setAutoresizingMask(pf::ui::View::FlexibleWidth);
    label->setBackgroundColor(pf::Color::clearColor());
    label->setText(FavouritesTexts::localized("The search term was not found"));
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setTextColor(pf::Color::whiteColor());
    label->setNumberOfLines(0);
    // Puts the label over the second row: with a row height of 44 its centre is at 66, so it spans
    // 44 to 88.
    label->setCenter({table.bounds().width / 2, row * 1.5});
    table.addSubview(label);
}

void AddCityViewController::removeNotFoundLabel() {
    if (!isViewLoaded()) return;
    while (pf::ui::View* label = tableView().viewWithTag(kNotFoundLabelTag)) label->removeFromSuperview();
}

// Bounds-checked way from a row to its place: an index path outside the current results gives
// null, and the callers test for it. The negative test comes before the cast, which would turn -1
// into a huge index.
std::shared_ptr<vbase::LocationResult> AddCityViewController::recordAt(const pf::ui::IndexPath& indexPath) const {
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= searchResults_.size()) return nullptr;
    const Section& section = searchResults_[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= section.size()) return nullptr;
    return section[static_cast<std::size_t>(indexPath.row)];
}

std::optional<int> AddCityViewController::numberOfSectionsInTableView(pf::ui::TableView&) {
    return static_cast<int>(searchResults_.size());
}

// Also the range check for the header methods: an unknown section counts as empty.
int AddCityViewController::numberOfRowsInSection(pf::ui::TableView&, int section) {
    if (section < 0 || static_cast<std::size_t>(section) >= searchResults_.size()) return 0;
    return static_cast<int>(searchResults_[static_cast<std::size_t>(section)].size());
}

std::optional<double> AddCityViewController::heightForHeaderInSection(pf::ui::TableView& table, int section) {
    // Empty sections keep their index but take no header space, matching the null view from
    // viewForHeaderInSection.
    if (numberOfRowsInSection(table, section) == 0) return 0.0;
    return OVTableSectionView::heightForTableViewStyle(table.style());
}

std::shared_ptr<pf::ui::View> AddCityViewController::viewForHeaderInSection(pf::ui::TableView& table, int section) {
    if (numberOfRowsInSection(table, section) == 0) return nullptr;
    const auto index = static_cast<std::size_t>(section);
    return OVTableSectionView::tableSectionViewWithTitle(index < titles_.size() ? titles_[index] : "", table);
}

std::shared_ptr<pf::ui::TableViewCell> AddCityViewController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                    const pf::ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    auto* row = dynamic_cast<SearchResultsCell*>(cell.get());
    // The table gets a cell in every case: one of another class is returned as it came, and none
    // at all is replaced by an unfilled row.
    if (!row) return cell ? cell : std::make_shared<SearchResultsCell>();
    row->setBackgroundColor(Colors::background());
    if (const auto record = recordAt(indexPath)) row->setData(*record);
    return cell;
}

void AddCityViewController::didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (searchBar_) searchBar_->searchField().resignFirstResponder();
    const auto record = recordAt(indexPath);
    if (!record) return;
    pf::Dictionary favorite;
    // The dictionary is made before the store is touched, so a place that cannot be converted
    // changes nothing.
    try {
        favorite = record->asDict();
    } catch (const vbase::OVInvalidLocationException& e) {
        // A place without name or coordinates cannot be kept as a favourite; the screen stays.
        pf::Log::write(std::string("place not added, it has no dictionary form: ") + e.what());
        return;
    }
    if (auto store = DataStore::current()) store->addFavorite(favorite);
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory(kCategory, "add favorite", record->name());
    dismissViewController(true);
}

void AddCityViewController::accessoryButtonTappedForRowWithIndexPath(pf::ui::TableView&,
                                                                     const pf::ui::IndexPath& indexPath) {
    const auto record = recordAt(indexPath);
    auto* navigation = navigationController();
    if (!record || !navigation) return;
    auto detail = FavoriteDetailViewController::fromNib();
    if (!detail) return;
    detail->setIsCurrentLocation(false);
    detail->setIsModal(false);
    detail->setLocation(record);
    navigation->pushViewController(detail, true);
}

void AddCityViewController::dismiss() { dismissViewController(true); }

// The commands leave the screen differently: the beta ones dismiss it after their alert's OK,
// hiding the maps dismisses it at once, and the token alert leaves it open.
void AddCityViewController::runCommand(int command) {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    switch (static_cast<AddCityText::Command>(command)) {
        case AddCityText::Command::BetaOn:
            defaults.setBool(true, "beta");
            return showBetaAlert("on");
        case AddCityText::Command::BetaOff:
            // Off removes the key and stores no false, so the setting returns to its state before
            // it was ever turned on.
            defaults.removeObjectForKey("beta");
            return showBetaAlert("off");
        case AddCityText::Command::ShowPushToken:
            return showPushToken();
        case AddCityText::Command::HideLegacyMaps:
            defaults.setBool(true, "hideLegacyMaps");
            defaults.synchronize();
            return dismissViewController(true);
    }
}

void AddCityViewController::showBetaAlert(const std::string& onOrOff) {
    auto alert = std::make_shared<pf::ui::AlertController>("Beta Content", "Turning " + onOrOff + " beta content.");
    // The dismissal waits for OK; the weak pointer keeps the alert's action from owning the
    // screen.
    std::weak_ptr<AddCityViewController> weak = self();
    alert->addAction(std::make_shared<pf::ui::AlertAction>(
        FavouritesTexts::localized("OK"), pf::ui::AlertAction::Style::Default, [weak](pf::ui::AlertAction&) {
            if (auto screen = weak.lock()) screen->dismissViewController(true);
        }));
    presentViewController(alert, true);
}

void AddCityViewController::showPushToken() {
    // With no token stored the word "nil" is shown, and Share would pass on that same word.
    const std::string token = pf::UserDefaults::standardUserDefaults().stringForKey(keys::kDeviceToken).value_or("nil");
    pf::Log::write("push device token: " + token);
    auto alert = std::make_shared<pf::ui::AlertController>("Push Token", token);
    alert->addAction(
        std::make_shared<pf::ui::AlertAction>(FavouritesTexts::localized("Done"), pf::ui::AlertAction::Style::Cancel));
    std::weak_ptr<AddCityViewController> weak = self();
    alert->addAction(std::make_shared<pf::ui::AlertAction>(
        FavouritesTexts::localized("Share"), pf::ui::AlertAction::Style::Default, [weak, token](pf::ui::AlertAction&) {
            if (auto screen = weak.lock()) screen->sharePushToken(token);
        }));
    presentViewController(alert, true);
}

void AddCityViewController::sharePushToken(const std::string& token) {
    using pf::ui::ActivityType;
    auto sheet = std::make_shared<pf::ui::ActivityViewController>(std::vector<pf::ui::ActivityItem>{token});
    // The list only removes targets; those not named stay available as far as the system offers
    // them.
    sheet->setExcludedActivityTypes({ActivityType::kAssignToContact, ActivityType::kSaveToCameraRoll,
                                     ActivityType::kAddToReadingList, ActivityType::kPostToFlickr,
                                     ActivityType::kPostToVimeo, ActivityType::kPostToWeibo,
                                     ActivityType::kOpenInIBooks, ActivityType::kPostToFacebook,
                                     ActivityType::kPostToTwitter, ActivityType::kPostToTencentWeibo});
    presentViewController(sheet, true);
}

}  // namespace app
