/*
 * Downloads a news feed through a content service and shows its items with their read state.
 * Setting an address creates the service with this controller as its delegate; the service asks it
 * for host, path and storage file and hands the finished list to didCompleteDownload, which
 * replaces content_. Read state is not kept here but asked of the service by GUID, so rows and the
 * read-all button must be refreshed after it changes. The controller has to be owned by a
 * shared_ptr before the service is first used.
 */
#include "Veltrano/media/news/WeatherNewsViewController.h"

#include "Veltrano/media/common/MediaTexts.h"
#include "Veltrano/media/common/WebAddress.h"
#include "Veltrano/media/news/RSSViewCell.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/AsyncImageView.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "VeltranoBaseFramework/maps/content/RSSItem.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/web/BrowserViewController.h"

namespace app {
namespace {

bool onTablet() { return pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad; }

// Checks only that the folder exists; the file itself may not be there yet.
std::optional<std::filesystem::path> readListFile() {
    const auto caches = pf::FileManager::defaultManager().cachesDirectory();
    if (caches.empty() || !pf::FileManager::defaultManager().isDirectory(caches)) return std::nullopt;
    return caches / WeatherNewsViewController::kStorageFileName;
}

// Prefers the running store's settings and falls back to those in the bundle when there is no
// store.
std::string contentHost() {
    if (auto store = DataStore::current()) return store->context().settings.contentHost;
    return AppSettings::fromBundle().contentHost;
}

}  // namespace

// The storage path is settled once here. The service is not created yet, because shared_from_this
// does not work inside a constructor.
WeatherNewsViewController::WeatherNewsViewController() : storageURL_(readListFile()) {
    dateFormatter_.setStyles(pf::DateFormatter::Style::Short, pf::DateFormatter::Style::Short);
}

WeatherNewsViewController::~WeatherNewsViewController() = default;

// Creates the service on first use and sets its delegate before anyone can start a download with
// it.
vbase::AddOnService& WeatherNewsViewController::service() {
    if (!service_) {
        service_ = std::make_shared<vbase::AddOnService>();
        service_->setServiceDelegate(std::dynamic_pointer_cast<vbase::AddOnServiceDelegate>(shared_from_this()));
    }
    return *service_;
}

// A rejected address clears url_ and starts nothing, but the items already listed stay.
void WeatherNewsViewController::setUrl(const std::string& url) {
    url_ = WebAddress::parse(url);
    if (!url_) return;
    service().startDownloadRSSContentForURL(url);
}

void WeatherNewsViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    tableView().setBackgroundColor(Colors::background());
    tableView().setSeparatorColor(Colors::tableSeparator());
    tableView().setRowHeight(kRowHeight);
    navigationItem().setBackBarButtonItem(
        pf::ui::BarButtonItem::withTitle(MediaTexts::localized("Back"), pf::ui::BarButtonItem::Style::Plain));
    // Items may have arrived before the view did, when didCompleteDownload leaves the button
    // alone, so its state is worked out here too.
    updateReadAllButton();
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory("Menu", "Open news", "", 0);
}

// An item without a GUID cannot be recorded as read, so it counts as unread and keeps its mark.
bool WeatherNewsViewController::isRead(const vbase::RSSItem& item) {
    if (!item.guidUrl()) return false;
    return service().checkWasReadGUID(*item.guidUrl());
}

// Skips items without a GUID; they can never be marked read and would keep the read-all button
// enabled for good.
std::shared_ptr<vbase::RSSItem> WeatherNewsViewController::firstUnreadItem() {
    for (const auto& item : content_)
        if (item->guidUrl() && !isRead(*item)) return item;
    return nullptr;
}

void WeatherNewsViewController::updateReadAllButton() {
    if (auto button = navigationItem().rightBarButtonItem()) button->setEnabled(firstUnreadItem() != nullptr);
}

// Marks through the service first and reloads afterwards, as the rows ask for the read state while
// being filled.
void WeatherNewsViewController::readAllButtonPressed() {
    if (auto button = navigationItem().rightBarButtonItem()) button->setEnabled(false);
    for (const auto& item : content_)
        if (item->guidUrl()) service().markWasReadGUID(*item->guidUrl());
    if (isViewLoaded()) tableView().reloadData();
}

int WeatherNewsViewController::numberOfRowsInSection(pf::ui::TableView&, int) {
    return static_cast<int>(content_.size());
}

std::optional<double> WeatherNewsViewController::heightForRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<pf::ui::TableViewCell> WeatherNewsViewController::cellForRowAtIndexPath(
    pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(RSSViewCell::kReuseIdentifier, indexPath);
    auto* row = dynamic_cast<RSSViewCell*>(cell.get());
    // A negative row becomes a huge unsigned number, so the single upper-bound check below rejects
    // it as well.
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (!row || index >= content_.size()) return std::make_shared<pf::ui::TableViewCell>();
    const vbase::RSSItem& item = *content_[index];
    row->titleLabel().setText(item.title().value_or(""));
    row->descriptionLabel().setText(item.desc().value_or(""));
    OVBadge& mark = row->updatedLabel();
    if (isRead(item)) {
        mark.setHidden(true);
    } else {
        mark.setHidden(false);
        mark.setText(MediaTexts::localized("New"));
        mark.setNeedsDisplay();
        mark.setNeedsLayout();
        // The title's width depends on whether the mark is visible, so the row has to be laid out
        // again.
        row->setNeedsLayout();
    }
    row->dateLabel().setText(item.pubDate() ? dateFormatter_.stringFromDate(*item.pubDate()) : "");
    if (const auto picture = WebAddress::parse(item.mediaUrl())) {
        // Parsing succeeded, so the optional holds a value and can be read directly.
        row->myImageView().displayImageWithURL(*item.mediaUrl());
    } else {
        // Ends the download of the cell's previous row so that it cannot replace the placeholder.
        row->myImageView().cancelDownload();
        row->myImageView().setImage(
            pf::Image::named(AsyncImageView::kPlaceholderName, pf::Bundle::forDeliverable("Veltrano")));
    }
    return cell;
}

// An item without a valid link opens nothing and stays unread. The table is not reloaded after
// marking, because a selected RSSViewCell hides its own mark.
void WeatherNewsViewController::didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) {
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= content_.size()) return;
    // Holds its own reference, so the item survives if a finished download replaces content_
    // meanwhile.
    const auto item = content_[index];
    const auto link = WebAddress::parse(item->linkUrl());
    if (!link) return;
    auto browser = std::make_shared<pf::ui::BrowserViewController>(*item->linkUrl());
    if (onTablet()) browser->setModalPresentationStyle(ModalPresentationStyle::PageSheet);
    presentViewController(browser, true);
    if (onTablet()) table.deselectRowAtIndexPath(indexPath, true);
    if (item->guidUrl()) service().markWasReadGUID(*item->guidUrl());
    updateReadAllButton();
}

std::optional<std::string> WeatherNewsViewController::serverForService(const pf::Object&) { return contentHost(); }

std::optional<std::string> WeatherNewsViewController::pathForService(const pf::Object&) { return std::string(kServicePath); }

// The indicator belongs to the whole application, so each way a download can end has to switch it
// off.
void WeatherNewsViewController::showActivity(bool visible) {
    pf::ui::Application::shared().setNetworkActivityIndicatorVisible(visible);
}

void WeatherNewsViewController::downloadStartedForService(const pf::Object&) { showActivity(true); }
void WeatherNewsViewController::downloadCompleteForService(const pf::Object&) { showActivity(false); }
void WeatherNewsViewController::downloadNotNeededForService(const pf::Object&) { showActivity(false); }
void WeatherNewsViewController::downloadFailedForService(const pf::Object&, const pf::Error&) { showActivity(false); }

// Takes the list whole or not at all: one entry that is no RSSItem, say the third of ten, discards
// the result and leaves the current items. That is why the new list is built aside and moved in at
// the end.
void WeatherNewsViewController::didCompleteDownload(const pf::Object&, const pf::Value& result) {
    // Comes first so that the early returns below also leave the indicator off.
    showActivity(false);
    const pf::Array* list = result.array();
    if (!list) return;
    std::vector<std::shared_ptr<vbase::RSSItem>> items;
    for (const pf::Value& entry : *list) {
        const pf::ObjectPtr* object = entry.object();
        auto item = object ? std::dynamic_pointer_cast<vbase::RSSItem>(*object) : nullptr;
        if (!item) return;
        items.push_back(std::move(item));
    }
    content_ = std::move(items);
    // Before the view is loaded it is enough to store the items; the table reads them once it
    // appears, and viewDidLoad sets the button.
    if (!isViewLoaded()) return;
    tableView().reloadData();
    // The button stayed as the view found it; a download that brings unread items enables it.
    updateReadAllButton();
}

}  // namespace app
