/*
 * Shows webcams in a table where a section's index is the provider's index in the list built when
 * the view loads. Loading, a change of location and the row that loads more go through one request
 * method, which asks a provider for a longer list than it holds. The provider reports back through
 * the delegate call, which redraws the table, and drawing a row without a picture in turn asks the
 * provider to fetch pictures. Rows are read from the provider afresh on each call, so this screen
 * keeps no list of its own.
 */
#include "Veltrano/media/webcams/WebcamViewController.h"

#include <charconv>

#include "Veltrano/media/common/MediaTexts.h"
#include "Veltrano/media/common/WebAddress.h"
#include "Veltrano/media/webcams/LoadMoreCell.h"
#include "Veltrano/media/webcams/WebCamSettings.h"
#include "Veltrano/media/webcams/WebCamsTravel.h"
#include "Veltrano/media/webcams/WebcamCell.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/web/BrowserViewController.h"

namespace app {
namespace {

bool onTablet() { return pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad; }

// Null when there is no store or the store has no city; callers handle both alike.
DataStore::LocationPtr currentLocation() {
    auto store = DataStore::current();
    return store ? store->cityObject() : nullptr;
}

// Falls back to the default zone when there is no location, when it has no zone name and when the
// name is not a known zone.
pf::TimeZone zoneOf(const DataStore::LocationPtr& location) {
    const auto name = location ? location->timezone() : std::nullopt;
    const auto zone = name ? pf::TimeZone::named(*name) : std::nullopt;
    return zone.value_or(pf::TimeZone::defaultTimeZone());
}

// The leading number of each dot-separated part, as the platform compares versions.
int compareVersions(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    // Runs until both texts are used up, and a part that one of them lacks counts as 0, so "10"
    // equals "10.0". Parts compare as numbers: "9.3" is below "10.0" because 9 < 10, although as
    // text it would sort after it.
    while (i < a.size() || j < b.size()) {
        long x = 0;
        long y = 0;
        // Without a digit at this place from_chars leaves the 0 and does not advance; the skip to
        // the next dot below still moves on, so the loop ends.
        if (i < a.size()) i = static_cast<std::size_t>(std::from_chars(a.data() + i, a.data() + a.size(), x).ptr - a.data());
        if (j < b.size()) j = static_cast<std::size_t>(std::from_chars(b.data() + j, b.data() + b.size(), y).ptr - b.data());
        if (x != y) return x < y ? -1 : 1;
        while (i < a.size() && a[i] != '.') ++i;
        while (j < b.size() && b[j] != '.') ++j;
        if (i < a.size()) ++i;
        if (j < b.size()) ++j;
    }
    return 0;
}

}  // namespace

WebcamViewController::WebcamViewController() : titleView_(std::make_shared<pf::ui::Button>()) {
    titleView_->titleLabel().setFont(pf::Font::boldSystemFontOfSize(17));
    titleView_->setTitleColor(pf::Color::whiteColor());
}

WebcamViewController::~WebcamViewController() = default;

bool WebcamViewController::isOldPhoneSystem() {
    const auto& device = pf::ui::Device::currentDevice();
    return !onTablet() && compareVersions(device.systemVersion(), "10.0") < 0;
}

void WebcamViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    const WebCamSettings settings = WebCamSettings::current();
    // shared_from_this needs the screen to be owned by a shared_ptr already, so this cannot move
    // to the constructor. The provider takes its delegate as a weak pointer, so the two do not
    // keep each other alive.
    auto self = std::dynamic_pointer_cast<WebcamViewController>(shared_from_this());
    auto travel = WebCamsTravel::create(std::static_pointer_cast<WebCamProviderDelegate>(self), settings, session_);
    // The credit line becomes the section's header title, which is read from the provider's name.
    travel->setProviderName(settings.creditLine());
    webcamProviders_ = {travel};

    tableView().setBackgroundColor(Colors::background());
    tableView().setSeparatorColor(Colors::tableSeparator());
    tableView().setTableFooterView(std::make_shared<pf::ui::View>());
    tableView().setRowHeight(kRowHeight);

    navigationItem().setTitleView(titleView_);
    dateFormatter_.setStyles(pf::DateFormatter::Style::Medium, pf::DateFormatter::Style::Medium);
    // Sets the title and the formatter's time zone before the first request goes out, so rows are
    // drawn with the right zone from the start.
    showCurrentLocation();
    reloadWebcams();

    // The handler holds the screen weakly: a strong pointer inside a registered observer would
    // keep the screen alive as long as the registration lasts.
    std::weak_ptr<WebcamViewController> weak = self;
    observer_ = pf::NotificationCenter::defaultCenter().addObserver(
        OVCurrentFavoriteChangedNotification, nullptr, [weak](const pf::Notification&) {
            if (auto screen = weak.lock()) screen->currentFavoriteChanged();
        });
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory("Menu", "Open webcams", "", 0);
}

void WebcamViewController::showCurrentLocation() {
    const auto location = currentLocation();
    titleView_->setTitle(location ? location->name().value_or("") : std::string());
    titleView_->sizeToFit();
    // Times of the pictures are shown in the zone of the place, not of the device, whenever the
    // place names a valid one.
    dateFormatter_.setTimeZone(zoneOf(location));
}

void WebcamViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    // Restores the toolbar tint that opening a webcam's page clears. The appearance is shared by
    // the whole app, so both places test the same condition to stay paired.
    if (isOldPhoneSystem()) pf::ui::Appearance::shared().forClass<pf::ui::Toolbar>().tintColor = Colors::tint();
}

// The limit is a total, not an increment: with 0 webcams held it asks for 5, with 5 held for 10.
// The point carries the longitude first, then the latitude, and a missing coordinate counts as 0.
void WebcamViewController::loadWebcamsFor(WebCamProvider& provider) {
    const auto location = currentLocation();
    const float longitude = location && location->longitude() ? location->longitude()->floatValue() : 0.0f;
    const float latitude = location && location->latitude() ? location->latitude()->floatValue() : 0.0f;
    provider.updateWebCamsForLocation({longitude, latitude}, kRadius,
                                      static_cast<int>(provider.getWebCams().size()) + kPageSize);
}

void WebcamViewController::reloadWebcams() {
    for (const auto& provider : webcamProviders_) loadWebcamsFor(*provider);
}

void WebcamViewController::currentFavoriteChanged() {
    showCurrentLocation();
    reloadWebcams();
    // Redraws even before an answer comes, because the shown times depend on the new zone and the
    // last row on whether the provider is now loading.
    if (isViewLoaded()) tableView().reloadData();
}

void WebcamViewController::webcamsDidUpdate(WebCamProvider&) {
    if (isViewLoaded()) tableView().reloadData();
}

void WebcamViewController::dismiss() { dismissViewController(true); }

// The pointer is borrowed from the provider list and must not be kept beyond it. A section outside
// the list gives null, which the callers answer with an empty or plain result.
WebCamProvider* WebcamViewController::providerAt(int section) const {
    if (section < 0 || static_cast<std::size_t>(section) >= webcamProviders_.size()) return nullptr;
    return webcamProviders_[static_cast<std::size_t>(section)].get();
}

std::optional<int> WebcamViewController::numberOfSectionsInTableView(pf::ui::TableView&) {
    return static_cast<int>(webcamProviders_.size());
}

int WebcamViewController::numberOfRowsInSection(pf::ui::TableView&, int section) {
    WebCamProvider* provider = providerAt(section);
    // The extra row is the one that loads more, so a provider without webcams still has one row.
    // Drawing and tapping rely on it being the first index past the webcams.
    return provider ? static_cast<int>(provider->getWebCams().size()) + 1 : 0;
}

std::optional<double> WebcamViewController::heightForHeaderInSection(pf::ui::TableView&, int) {
    return OVTableSectionView::height();
}

std::shared_ptr<pf::ui::View> WebcamViewController::viewForHeaderInSection(pf::ui::TableView& table, int section) {
    WebCamProvider* provider = providerAt(section);
    return provider ? OVTableSectionView::tableSectionViewWithTitle(provider->providerName(), table) : nullptr;
}

std::shared_ptr<pf::ui::TableViewCell> WebcamViewController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                   const pf::ui::IndexPath& indexPath) {
    WebCamProvider* provider = providerAt(indexPath.section);
    if (!provider) return std::make_shared<pf::ui::TableViewCell>();
    const auto webcams = provider->getWebCams();
    const auto index = static_cast<std::size_t>(indexPath.row);
    // Besides the last row this also catches a row whose webcam has gone because the list became
    // shorter since the table counted it.
    if (index >= webcams.size()) {
        auto cell = table.dequeueReusableCellWithIdentifier(LoadMoreCell::kReuseIdentifier, indexPath);
        auto* more = dynamic_cast<LoadMoreCell*>(cell.get());
        // A cell of another class is handed back unfilled, and a plain one replaces a missing
        // cell, so the table gets a cell in either case.
        if (!more) return cell ? cell : std::make_shared<pf::ui::TableViewCell>();
        // The tag records which provider's section the row belongs to.
        more->setTag(indexPath.section);
        if (provider->isLoading()) {
            more->textLabel().setText(MediaTexts::localized("Updating..."));
            more->loadingActivityView().startAnimating();
        } else {
            more->textLabel().setText(pf::format("%@...", MediaTexts::localized("More")));
            more->loadingActivityView().stopAnimating();
        }
        // The text and the spinner have just changed, so the row has to place them again.
        more->setNeedsLayout();
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(WebcamCell::kReuseIdentifier, indexPath);
    auto* row = dynamic_cast<WebcamCell*>(cell.get());
    if (!row) return cell ? cell : std::make_shared<pf::ui::TableViewCell>();
    // The reference stays valid to the end of the method because the local list shares ownership
    // of the webcam.
    WebCam& webcam = *webcams[index];
    row->titleLabel().setText(webcam.title().value_or(""));
    if (const auto update = webcam.lastUpdate()) {
        row->descriptionLabel().setText(dateFormatter_.stringFromDate(*update));
    } else {
        row->descriptionLabel().setText("");
    }
    const auto picture = webcam.getPreviewImage();
    // Set even when null, so that a recycled row cannot show another webcam's picture. The request
    // after it may be repeated for many rows in a row; the provider limits how many downloads run
    // and starts one per webcam.
    row->myImageView().setImage(picture);
    if (!picture) provider->downloadWebCamImages();
    return cell;
}

void WebcamViewController::didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) {
    WebCamProvider* provider = providerAt(indexPath.section);
    if (!provider) return;
    const auto webcams = provider->getWebCams();
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= webcams.size()) {
        loadWebcamsFor(*provider);
        // Redraws right after asking, so the tapped row can change from "More..." to "Updating..."
        // while the provider loads.
        table.reloadData();
        return;
    }
    const auto page = webcams[index]->url();
    // A webcam without a page, or with an address that does not parse, ignores the tap.
    if (!page || !WebAddress::parse(*page)) return;
    auto browser = std::make_shared<pf::ui::BrowserViewController>(*page);
    if (onTablet()) {
        browser->setModalPresentationStyle(ModalPresentationStyle::PageSheet);
        table.deselectRowAtIndexPath(indexPath, true);
    }
    // Clears the app-wide tint before the browser is presented, so the browser's toolbar does not
    // take it; it is set again when this screen next appears.
    if (isOldPhoneSystem()) pf::ui::Appearance::shared().forClass<pf::ui::Toolbar>().tintColor.reset();
    presentViewController(browser, true);
}

}  // namespace app
