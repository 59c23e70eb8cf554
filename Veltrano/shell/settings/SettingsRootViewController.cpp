/*
 * Runs the settings table: it lists the rows, opens item screens and applies the switches. The row
 * lists are built anew from SettingsViewConfig on each query, while the section order is fixed in
 * viewDidLoad. A tap on a program-settings row pushes a storyboard screen; a switch carries a tag
 * that leads switchValueChanged to the right setting, kept either in the store or in the user
 * defaults. defaults_ is set in viewDidLoad, so cells, taps and switch changes need a loaded view.
 * Two of the switches also raise the store's reload flag and post a notification.
 */
#include "Veltrano/shell/settings/SettingsRootViewController.h"

#include <variant>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "Veltrano/favourites/LocationManager.h"
#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/shell/share/WeatherTextToolsVeltrano.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/settings/SettingsViewConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/Altimeter.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Device.h"

namespace app {

using namespace pf::ui;
using C = SettingsViewConfig;

namespace {

// Doubles as the key handed to localized(), so rewording it here changes which translation is
// looked up.
constexpr const char* kAnalyticsMessage =
    "After changing this setting you must restart Veltrano for it to take effect.";
// This and the next string are analytics actions sent when the matching screen is opened, not when
// something on that screen changes.
constexpr const char* kChangeMapPreview = "Change map preview";
constexpr const char* kChangeAlertSettings = "Change alert settings";
constexpr const char* kNotificationIdentifier = "SettingsNotificationCenterPreview";

std::string localized(const char* key) { return pf::Bundle::forDeliverable("Veltrano").localizedString(key); }

bool isTablet() { return Device::currentDevice().userInterfaceIdiom() == Device::UserInterfaceIdiom::Pad; }

const char* flag(bool on) { return on ? "TRUE" : "FALSE"; }

// A location's dictionary form; none for one that lacks a name or coordinates.
std::optional<pf::Dictionary> dictionaryOf(const vbase::LocationResult& location) {
    try {
        return location.asDict();
    } catch (const pf::Exception&) {
        return std::nullopt;
    }
}

}  // namespace

SettingsRootViewController::SettingsRootViewController() : TableViewController(TableView::Style::Grouped) {
    setTitle(localized("Settings"));
}

SettingsRootViewController::~SettingsRootViewController() = default;

// The first call without an injected store takes the shared one and keeps it in store_, so later
// calls work on the same object.
DataStore& SettingsRootViewController::store() {
    if (!store_) store_ = DataStore::sharedPointer();
    return *store_;
}

// The order of the remaining items is kept, but the rows after a dropped item move up. On a phone
// without the sensor, the sensor item at row 2 goes and the notification-centre switch takes that
// row.
std::vector<std::string> SettingsRootViewController::filterSystemSectionsItems(const std::vector<std::string>& items) {
    std::vector<std::string> kept;
    const bool sensor = pf::Altimeter::isRelativeAltitudeAvailable();
    for (const std::string& item : items)
        if (sensor || item != C::kSystemSectionItemSensorData) kept.push_back(item);
    return kept;
}

// The row count, the cells and the row search in changeLocalWeather all go through this list,
// which is what keeps their indices in agreement.
std::vector<std::string> SettingsRootViewController::systemItems() const {
    return filterSystemSectionsItems(C::systemSectionItems());
}

// The range is checked on the signed value before the cast to an unsigned index. While sections_
// is empty, before viewDidLoad, the result is none for every section.
std::optional<SettingsRootViewController::SectionKind> SettingsRootViewController::kindOf(int section) const {
    if (section < 0 || section >= static_cast<int>(sections_.size())) return std::nullopt;
    return sections_[static_cast<std::size_t>(section)];
}

// The inverse of kindOf: with the order set in viewDidLoad, System gives 1. Callers handle none,
// so they need no change if a section is left out of the list.
std::optional<int> SettingsRootViewController::sectionOf(SectionKind kind) const {
    for (std::size_t i = 0; i < sections_.size(); ++i)
        if (sections_[i] == kind) return static_cast<int>(i);
    return std::nullopt;
}

void SettingsRootViewController::viewDidLoad() {
    tableView().setBackgroundColor(Colors::background());
    store().favoritesManager().updateMyLocation();
    // Has to come before the analytics gate at the end of this method; the other methods also
    // dereference the pointer without a null check.
    defaults_ = &pf::UserDefaults::standardUserDefaults();
    // The position in this list is the section number the table uses: ProgramSettings is 0 and
    // System is 1.
    sections_ = {SectionKind::ProgramSettings, SectionKind::System};
    setClearsSelectionOnViewWillAppear(true);
    tableView().setBackgroundView(std::make_shared<View>());
    tableView().setBackgroundColor(Colors::background());
    navigationItem().setBackBarButtonItem(BarButtonItem::withTitle(localized("Back"), BarButtonItem::Style::Plain));
    pf::AnalyticsSink::shared().logEvent(analytics::SettingsPageView);
    if (AnalyticsGate::isOpen(*defaults_))
        AnalyticsWrapper::sendEventWithCategory(analytics::CategoryMenu, analytics::menu::OpenSettings, std::string());
}

void SettingsRootViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // Reconfigures the switches from the stored values each time the screen is about to appear,
    // including on the way back from a pushed item screen. The reload is not animated, so the rows
    // do not visibly move.
    if (auto system = sectionOf(SectionKind::System)) tableView().reloadSections({*system}, TableView::RowAnimation::None);
}

unsigned SettingsRootViewController::supportedInterfaceOrientations() const {
    return isTablet() ? InterfaceOrientationMaskAll : InterfaceOrientationMaskPortrait;
}

std::optional<int> SettingsRootViewController::numberOfSectionsInTableView(TableView&) {
    return static_cast<int>(sections_.size());
}

int SettingsRootViewController::numberOfRowsInSection(TableView&, int section) {
    const auto kind = kindOf(section);
    if (!kind) return 0;
    return static_cast<int>(*kind == SectionKind::ProgramSettings ? C::settingsSectionItems().size() : systemItems().size());
}

std::shared_ptr<View> SettingsRootViewController::viewForHeaderInSection(TableView& table, int section) {
    const auto kind = kindOf(section);
    if (!kind) return nullptr;
    return OVTableSectionView::tableSectionViewWithTitle(
        *kind == SectionKind::ProgramSettings ? C::settingsSectionLabel() : C::systemSectionLabel(), table);
}

std::optional<double> SettingsRootViewController::heightForHeaderInSection(TableView& table, int) {
    return OVTableSectionView::heightForTableViewStyle(table.style());
}

// Two reuse identifiers keep disclosure cells and switch cells apart, because what is set at
// creation, such as the accessory and the selection style, is not set again on reuse. Only the
// text and the switch state are refreshed for each row. A section that kindOf does not know is
// handled as a System one.
std::shared_ptr<TableViewCell> SettingsRootViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    const auto kind = kindOf(indexPath.section).value_or(SectionKind::System);
    if (kind == SectionKind::ProgramSettings) {
        auto cell = table.dequeueReusableCellWithIdentifier("default");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCell::Style::Value1, "default");
            cell->setSelectionStyle(TableViewCell::SelectionStyle::Blue);
            cell->setBackgroundColor(pf::Color::whiteColor());
            cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        }
        const auto items = C::settingsSectionItems();
        // A negative row becomes a very large unsigned number here, so the single comparison with
        // the size below covers both ends of the range.
        const auto row = static_cast<std::size_t>(indexPath.row);
        cell->textLabel().setText(row < items.size() ? C::labelForItem(items[row]).value_or("") : "");
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier("switch");
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCell::Style::Value1, "switch");
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    }
    const auto items = systemItems();
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < items.size()) configureSwitchCell(*cell, items[row]);
    return cell;
}

// Makes the switch once per cell and then only updates it. The cell may have served another item
// before, so text, state, enabled flag and tag are all assigned again; the tag is what
// switchValueChanged later uses to find the setting.
void SettingsRootViewController::configureSwitchCell(TableViewCell& cell, const std::string& item) {
    if (!cell.accessoryView()) {
        auto control = std::make_shared<Switch>();
        control->setOnTintColor(Colors::select());
        // A strong capture would let the controller keep itself alive through its own table, cell
        // and switch. With the weak pointer, a change that arrives after the controller is gone is
        // dropped. The controller must be owned by a shared_ptr, or the pointer is empty from the
        // start and changes are ignored.
        std::weak_ptr<ViewController> weak = weak_from_this();
        control->addTarget(Control::ValueChanged, [weak](Control& sender, const Event*) {
            auto self = std::dynamic_pointer_cast<SettingsRootViewController>(weak.lock());
            if (auto* changed = dynamic_cast<Switch*>(&sender); self && changed) self->switchValueChanged(*changed);
        });
        cell.setAccessoryView(control);
    }
    auto* control = dynamic_cast<Switch*>(cell.accessoryView().get());
    cell.textLabel().setText(C::labelForItem(item).value_or(""));
    if (Label* detail = cell.detailTextLabel()) detail->setText("");
    if (!control) return;
    control->sizeToFit();
    // A reused switch may have been disabled while it served the sensor row, the one branch below
    // that can disable it, so it is enabled again before the branches run.
    control->setEnabled(true);
    DataStore& data = store();
    if (item == C::kSystemSectionItemLocalWeather) {
        // Configuring this row also refreshes the saved first favourite, so drawing the table can
        // write to the store's settings.
        updateLastSmartFavorite();
        control->setOn(data.smartFavoriteEnabled());
        control->setTag(kLocalWeather);
    } else if (item == C::kSystemSectionItemSensorData) {
        // The key stores "hidden" while the switch shows "visible", so the value is negated here
        // and again when switchValueChanged writes it: a stored false shows as on, and switching
        // off stores true. The analytics key further down works the same way.
        control->setOn(!defaults_->boolForKey(keys::kHideSensorData));
        // The sensor row can be operated only while the location-based favourite is on.
        // changeLocalWeather reloads this row so that the enabled state follows at once.
        control->setEnabled(data.smartFavoriteEnabled());
        control->setTag(kSensorData);
    } else if (item == C::kSystemSectionItemNotificationCenter) {
        control->setOn(data.notificationCenterEnabled());
        control->setTag(kNotificationCenter);
    } else if (item == C::kSystemSectionItemParallax) {
        control->setOn(defaults_->boolForKey(keys::kParallax));
        control->setTag(kParallax);
    } else if (item == C::kSystemSectionItemAppAnalytics) {
        control->setOn(!defaults_->boolForKey(keys::kAnalyticsDisabled));
        control->setTag(kAppAnalytics);
    } else if (item == C::kSystemSectionItemMapPreview) {
        control->setOn(defaults_->boolForKey(keys::kShowMapPreview));
        control->setTag(kMapPreview);
    }
}

// Keeps the first favourite as the place to return to while the location-based favourite is
// off. The decision reads the stored switch, not the state a reused switch happens to carry.
void SettingsRootViewController::updateLastSmartFavorite() {
    DataStore& data = store();
    std::optional<pf::Dictionary>& settings = data.mutableSettings();
    if (!settings) return;
    const pf::Array favorites = data.favoritesManager().favorites();
    if (favorites.empty()) {
        // With no favourites there is no place to return to, so an older record is removed, even
        // while the location-based favourite is on.
        settings->erase(keys::kLastSmartFavorite);
        return;
    }
    // While the location-based favourite is on, the record made earlier stays as it is. A first
    // entry that is not a dictionary leaves it untouched as well.
    if (data.smartFavoriteEnabled()) return;
    if (const pf::Dictionary* first = favorites.front().dictionary()) (*settings)[keys::kLastSmartFavorite] = *first;
}

// The path is wrapped in the inner optional first, so the outer one holds a value too: the tapped
// path is returned unchanged for every row, System rows included.
std::optional<std::optional<IndexPath>> SettingsRootViewController::willSelectRowAtIndexPath(TableView&,
                                                                                             const IndexPath& indexPath) {
    return std::optional<IndexPath>(indexPath);
}

// A tap on a System row does nothing here; those rows act through their switches alone.
void SettingsRootViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (kindOf(indexPath.section) == SectionKind::ProgramSettings) openSettingsItem(indexPath.row);
}

void SettingsRootViewController::openSettingsItem(int row) {
    const auto config = C::newVCConfigForSettingsItemAtIndex(row);
    if (!config || !config->nibname()) return;
    // The nib name serves as the storyboard identifier. Without a storyboard, or when it hands
    // back nothing for that identifier, the screen is null; this is logged and the tap ends there,
    // with no push and no event.
    std::shared_ptr<ViewController> screen =
        storyboard() ? storyboard()->instantiateViewControllerWithIdentifier(*config->nibname()) : nullptr;
    if (!screen) {
        pf::Log::write("settings: no screen for " + config->description());
        return;
    }
    // Each pushed screen gets the section's label as its title, not the label of the row that
    // opened it.
    screen->navigationItem().setTitle(C::settingsSectionLabel());
    if (NavigationController* navigation = navigationController()) navigation->pushViewController(screen, true);
    // Stays null for the items without an action of their own, such as the units, and then no
    // event is sent.
    const char* action = nullptr;
    if (config->ID() == C::kSettingsSectionItemMapPreview) action = kChangeMapPreview;
    if (config->ID() == C::kSettingsSectionItemAlerts) action = kChangeAlertSettings;
    if (action && AnalyticsGate::isOpen(*defaults_))
        AnalyticsWrapper::sendEventWithCategory(analytics::CategoryPreferences, action, std::string());
}

// The tag is the only link between a switch and its setting, so a new switch needs a tag in
// configureSwitchCell and a case here. A tag without a case is ignored.
void SettingsRootViewController::switchValueChanged(Switch& control) {
    const bool on = control.isOn();
    switch (control.tag()) {
        case kLocalWeather: changeLocalWeather(control); return;
        case kSensorData:
            // The reload flag and the new value are both written before the notification is
            // posted, so a listener that looks at either finds the new state.
            store().setShouldReLoad(true);
            defaults_->setBool(!on, keys::kHideSensorData);
            postSettingsUpdate();
            return;
        case kNotificationCenter: changeNotificationCenter(on); return;
        case kParallax:
            defaults_->setBool(on, keys::kParallax);
            if (AnalyticsGate::isOpen(*defaults_))
                AnalyticsWrapper::sendEventWithCategory(analytics::CategoryPreferences, analytics::preferences::Parallax, std::string(flag(on)));
            return;
        case kAppAnalytics: changeAnalytics(on); return;
        case kMapPreview:
            store().setShouldReLoad(true);
            defaults_->setBool(on, keys::kShowMapPreview);
            postSettingsUpdate();
            return;
        default: return;
    }
}

void SettingsRootViewController::changeLocalWeather(Switch& control) {
    DataStore& data = store();
    const bool on = control.isOn();
    // Only switching on can be refused; switching off works without location services.
    const bool refused = on && !LocationManager::locationServicesEnabled();
    if (refused) {
        // The switch goes back by hand because the user has already moved it. Nothing has been
        // stored at this point, so the store and the switch agree again.
        control.setOn(false);
        LocationManager::showNoLocationServicesMessageIn(*this);
    } else {
        data.setSmartFavoriteEnabled(on);
        if (on) {
            // My location becomes both the city on show and the smart favourite, so the two start
            // out the same.
            data.setCityObject(data.myLocation());
            data.setSmartFavorite(data.myLocation());
        } else {
            // Switching off falls back to the first entry of the current favourites, not to the
            // record kept by updateLastSmartFavorite. If the list is empty or that entry is not a
            // dictionary, the present city stays.
            const pf::Array favorites = data.favoritesManager().favorites();
            if (!favorites.empty() && favorites.front().dictionary())
                data.setCityObject(std::make_shared<vbase::LocationResult>(*favorites.front().dictionary()));
        }
        // The sensor row's enabled state depends on the value just stored, so that row alone is
        // reloaded. On a tablet, or without the sensor, no item matches and nothing is reloaded.
        const auto items = systemItems();
        auto system = sectionOf(SectionKind::System);
        for (std::size_t row = 0; system && row < items.size(); ++row)
            if (items[row] == C::kSystemSectionItemSensorData)
                tableView().reloadRowsAtIndexPaths({IndexPath{*system, static_cast<int>(row)}}, TableView::RowAnimation::Automatic);
    }
    // The event takes its label from the switch and not from `on`: after a refusal `on` is still
    // true but the switch is back off, so the event says FALSE.
    if (AnalyticsGate::isOpen(*defaults_))
        AnalyticsWrapper::sendEventWithCategory(analytics::CategoryPreferences, analytics::preferences::ChangeLocalWeather,
                                                std::string(flag(control.isOn())));
}

void SettingsRootViewController::changeNotificationCenter(bool on) {
    store().setNotificationCenterEnabled(on);
    if (on) scheduleNotification();
    if (AnalyticsGate::isOpen(*defaults_))
        AnalyticsWrapper::sendEventWithCategory(analytics::CategoryPreferences,
                                                analytics::preferences::ChangeNotificationCentre, std::string(flag(on)));
}

// A look at what the notification centre will show, 10 s from now, in place of every other
// scheduled one; it goes out even when there is no text to show yet.
void SettingsRootViewController::scheduleNotification() {
    DataStore& data = store();
    auto& centre = pf::UserNotificationCenter::current();
    // Switching off and on again within the delay therefore leaves one pending request, the
    // latest, and not one for each change.
    centre.removeAllPendingNotificationRequests();
    pf::NotificationRequest request;
    request.identifier = kNotificationIdentifier;
    request.trigger = pf::TimeIntervalNotificationTrigger{kNotificationDelay, false};
    const auto texts = WeatherTextToolsVeltrano::weatherTextForSharingCurrentLocationWithPromo(false, data);
    // Null when there are no texts or when the first one holds something other than a string. The
    // request then goes out with its identifier and trigger but without body, category, sound or
    // payload.
    const std::string* body = texts.empty() ? nullptr : std::get_if<std::string>(&texts.front());
    if (body) {
        request.content.body = *body;
        request.content.categoryIdentifier = kNotificationCategory;
        request.content.sound = pf::NotificationContent::Sound::Default;
        const auto city = data.cityObject();
        // Both payload entries are optional. A failed observation lookup, no city, or a city
        // without a dictionary form leaves its entry out and the text is still sent.
        if (auto json = lastObservationJson()) request.content.userInfo[keys::kSuiteLastObs] = *json;
        if (city)
            if (auto dict = dictionaryOf(*city)) request.content.userInfo[keys::kSuiteLocation] = *dict;
    }
    centre.addNotificationRequest(std::move(request));
}

// The oldest of the stored observations the service hands out, as JSON; none for a place
// without an identifier or observations, or one the service cannot query.
std::optional<std::string> SettingsRootViewController::lastObservationJson() {
    DataStore& data = store();
    const auto city = data.cityObject();
    if (!city || !city->uid() || !data.weatherService()) return std::nullopt;
    try {
        const auto observations = data.weatherService()->weatherLastObsForLocation(city, true);
        // The emptiness check has to come first, since back() on an empty list is undefined. A
        // null last entry counts as no observation.
        if (observations.empty() || !observations.back()) return std::nullopt;
        return observations.back()->toJson();
    } catch (const pf::Exception& error) {
        // A failed query or JSON conversion ends here as none, so the caller goes on to schedule
        // the notification without the observation.
        pf::Log::write(std::string("settings: no observation for the notification: ") + error.what());
        return std::nullopt;
    }
}

void SettingsRootViewController::changeAnalytics(bool on) {
    // Stored before the gate is asked below, so the gate is evaluated against the changed
    // defaults. Apart from this key nothing is switched here, and the alert tells the user that a
    // restart is needed.
    defaults_->setBool(!on, keys::kAnalyticsDisabled);
    auto alert = std::make_shared<AlertController>(localized("App Analytics"), localized(kAnalyticsMessage));
    alert->addAction(std::make_shared<AlertAction>(localized("OK"), AlertAction::Style::Cancel));
    presentViewController(alert, true);
    if (AnalyticsGate::isOpen(*defaults_))
        AnalyticsWrapper::sendEventWithCategory(analytics::CategoryPreferences, analytics::preferences::ChangeAnalytics,
                                                std::string(flag(on)));
}

// Used by the sensor-data and map-preview switches, after their values are stored.
void SettingsRootViewController::postSettingsUpdate() {
    pf::NotificationCenter::defaultCenter().post(kSettingsUpdateNotification, this);
}

}  // namespace app
