/*
 * Turns the store's featured configuration into table sections and opens the entry the user taps.
 * A configuration comes in through setConfiguration, from viewDidLoad or the update notification,
 * and shownSections reduces it to the list that the table callbacks read. Those callbacks check
 * their indexes against that list and look entries up through entryAt, so a new configuration must
 * be followed by a table reload. Entries are loose dictionaries: the small readers at the top turn
 * missing or mistyped values into null, empty text or no link, and isFeed decides both how a row
 * looks and where its tap leads.
 */
#include "Veltrano/media/more/MoreViewController.h"

#include "Veltrano/media/common/MediaTexts.h"
#include "Veltrano/media/common/WebAddress.h"
#include "Veltrano/media/more/CategoryCellView.h"
#include "Veltrano/media/news/WeatherNewsViewController.h"
#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/AsyncImageView.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Device.h"

namespace app {
namespace {

bool onTablet() { return pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad; }

// Gives null both for a missing key and for a value that is no array, so callers need one check.
const pf::Array* arrayAt(const pf::Dictionary& dict, const char* key) {
    const auto found = dict.find(key);
    return found == dict.end() ? nullptr : found->second.array();
}

// Falls back to empty text, so a label on a reused cell is cleared instead of keeping the previous
// row's words.
std::string textAt(const pf::Dictionary& dict, const char* key) {
    const auto found = dict.find(key);
    const std::string* text = found == dict.end() ? nullptr : found->second.string();
    return text ? *text : std::string();
}

// Returns the text as it was written, not the parsed address; parsing serves only to reject what
// WebAddress does not accept.
std::optional<std::string> linkAt(const pf::Dictionary& dict, const char* key) {
    const auto found = dict.find(key);
    const std::string* text = found == dict.end() ? nullptr : found->second.string();
    if (!text || !WebAddress::parse(*text)) return std::nullopt;
    return *text;
}

// Cell choice and tap handling both ask this, so a row drawn as news also opens as news.
bool isFeed(const pf::Dictionary& entry) { return textAt(entry, vbase::AddOnServiceItemTypeKey) == vbase::AddOnService::kFeedType; }

// May be null, so each caller tests the result before using it.
std::shared_ptr<DataStore> store() { return DataStore::current(); }

}  // namespace

// Builds the sections in configuration order. With three configured sections the loop takes
// indexes 0 and 1; with a single one it takes none and the table stays empty.
std::vector<MoreViewController::Section> MoreViewController::shownSections(const pf::Dictionary& configuration) {
    std::vector<Section> shown;
    const pf::Array* sections = arrayAt(configuration, vbase::AddOnServiceSectionsKey);
    if (!sections || sections->empty()) return shown;
    // The configuration's last section is not the tab's.
    for (std::size_t i = 0; i + 1 < sections->size(); ++i) {
        const pf::Dictionary* section = (*sections)[i].dictionary();
        // A section that is no dictionary still yields an entry here, with an empty title and no
        // rows, so the result has one section fewer than the configuration.
        Section out;
        if (section) {
            out.title = textAt(*section, vbase::AddOnServiceSectionTitleKey);
            if (const pf::Array* feeds = arrayAt(*section, vbase::AddOnServiceFeedKey)) {
                for (const pf::Value& value : *feeds) {
                    const pf::Dictionary* entry = value.dictionary();
                    // An entry without a type is kept, since only the exact text "video" is
                    // dropped.
                    if (!entry || textAt(*entry, vbase::AddOnServiceItemTypeKey) == "video") continue;
                    out.entries.push_back(*entry);
                }
            }
        }
        shown.push_back(std::move(out));
    }
    return shown;
}

MoreViewController::MoreViewController() { setTitle(MediaTexts::localized("More")); }

MoreViewController::~MoreViewController() = default;

unsigned MoreViewController::supportedInterfaceOrientations() const {
    return onTablet() ? pf::ui::InterfaceOrientationMaskAll : pf::ui::InterfaceOrientationMaskPortrait;
}

// Keeps a table handed in through setTableView and creates one only when there is none. After this
// tableView_ is set, which the later view callbacks rely on, as they use it without a check.
void MoreViewController::loadView() {
    ViewController::loadView();
    if (!tableView_) tableView_ = std::make_shared<pf::ui::TableView>();
    view().addSubview(tableView_);
}

void MoreViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    tableView_->setFrame(view().bounds());
}

void MoreViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view().setBackgroundColor(Colors::background());
    tableView_->setBackgroundColor(Colors::background());
    tableView_->setSeparatorColor(Colors::tableSeparator());
    tableView_->setRowHeight(kRowHeight);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    navigationItem().setBackBarButtonItem(
        pf::ui::BarButtonItem::withTitle(MediaTexts::localized("Back"), pf::ui::BarButtonItem::Style::Plain));
    // The observer holds only a weak reference, so the notification centre does not keep the
    // screen alive, and a late notification finds nothing to call. shared_from_this needs the
    // controller to be owned by a shared_ptr by now.
    std::weak_ptr<pf::ui::ViewController> weak = shared_from_this();
    observer_ = pf::NotificationCenter::defaultCenter().addObserver(
        FeaturedConfigUpdatedNotification, nullptr, [weak](const pf::Notification&) {
            if (auto self = std::dynamic_pointer_cast<MoreViewController>(weak.lock())) self->featuredConfigUpdated();
        });
    // Reads the configuration the store already has, because updates posted before the observer
    // was added are not delivered to it.
    if (auto shared = store()) setConfiguration(shared->featuredConfig());
}

// Replaces both members together so that sections_ always matches categoryDict_. Pointers handed
// out by entryAt are invalid afterwards.
void MoreViewController::setConfiguration(const pf::Dictionary& configuration) {
    categoryDict_ = configuration;
    sections_ = shownSections(categoryDict_);
}

// Sections change before the reload, since the table asks for the new counts during it. Without a
// store the old sections stay. The table check covers a call made before the view is loaded.
void MoreViewController::featuredConfigUpdated() {
    if (auto shared = store()) setConfiguration(shared->featuredConfig());
    if (tableView_) tableView_->reloadData();
}

void MoreViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto selected = tableView_->indexPathForSelectedRow()) tableView_->deselectRowAtIndexPath(*selected, true);
    // Comes after the sections are already on show, so the old rows stay usable until an update
    // notification replaces them.
    if (auto shared = store()) shared->loadFeaturedConfig();
}

void MoreViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Rows read the tab's badge only while being filled, so reloading here brings their marks up
    // to date on each appearance.
    tableView_->reloadData();
    pf::AnalyticsSink::shared().logEvent(analytics::MoreTabPageView);
    pf::AnalyticsSink::shared().logEvent(analytics::MoreTabPageTap);
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory("Menu", "Open more", "", 0);
}

std::optional<int> MoreViewController::numberOfSectionsInTableView(pf::ui::TableView&) {
    return static_cast<int>(sections_.size());
}

// A section outside the list has no rows, which also guards the cast of a negative number to an
// unsigned index.
int MoreViewController::numberOfRowsInSection(pf::ui::TableView&, int section) {
    if (section < 0 || static_cast<std::size_t>(section) >= sections_.size()) return 0;
    return static_cast<int>(sections_[static_cast<std::size_t>(section)].entries.size());
}

// Points into sections_, so the result is good only until the next setConfiguration. Null stands
// for a section or row out of range, negative ones included.
const pf::Dictionary* MoreViewController::entryAt(const pf::ui::IndexPath& indexPath) const {
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= sections_.size()) return nullptr;
    const auto& entries = sections_[static_cast<std::size_t>(indexPath.section)].entries;
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= entries.size()) return nullptr;
    return &entries[static_cast<std::size_t>(indexPath.row)];
}

std::shared_ptr<pf::ui::TableViewCell> MoreViewController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                 const pf::ui::IndexPath& indexPath) {
    const pf::Dictionary* entry = entryAt(indexPath);
    if (!entry) return std::make_shared<pf::ui::TableViewCell>();
    const bool feed = isFeed(*entry);
    auto cell = table.dequeueReusableCellWithIdentifier(feed ? CategoryCellView::kNewsCell : CategoryCellView::kCategoryCell,
                                                        indexPath);
    auto* row = dynamic_cast<CategoryCellView*>(cell.get());
    // A cell of another class is returned unfilled, and a missing one is replaced by a blank cell,
    // so the table gets a cell in either case.
    if (!row) return cell ? cell : std::make_shared<pf::ui::TableViewCell>();
    if (feed) {
        // The mark mirrors the tab's badge.
        pf::ui::NavigationController* navigation = navigationController();
        const std::optional<std::string> badge = navigation ? navigation->tabBarItem().badgeValue() : std::nullopt;
        const bool shown = badge && !badge->empty();
        // Set both ways because a reused cell may still show or hide the mark from its previous
        // row.
        row->updatedLabel().setHidden(!shown);
        if (shown) row->updatedLabel().setText(*badge);
    }
    row->titleLabel().setText(textAt(*entry, vbase::AddOnServiceItemTitleKey));
    row->descriptionLabel().setText(textAt(*entry, vbase::AddOnServiceItemDescriptionKey));
    if (const auto picture = linkAt(*entry, vbase::AddOnServiceItemImageLinkKey)) {
        row->myImageView().displayImageWithURL(*picture);
    } else {
        // Stops the download begun for the cell's previous row before clearing the picture;
        // otherwise that picture could turn up in this row.
        row->myImageView().cancelDownload();
        row->myImageView().setImage(nullptr);
    }
    row->setNeedsLayout();
    return cell;
}

std::optional<double> MoreViewController::heightForRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath&) {
    return kRowHeight;
}

std::optional<double> MoreViewController::heightForHeaderInSection(pf::ui::TableView&, int) {
    return OVTableSectionView::height();
}

std::shared_ptr<pf::ui::View> MoreViewController::viewForHeaderInSection(pf::ui::TableView& table, int section) {
    if (section < 0 || static_cast<std::size_t>(section) >= sections_.size()) return nullptr;
    return OVTableSectionView::tableSectionViewWithTitle(sections_[static_cast<std::size_t>(section)].title, table);
}

void MoreViewController::didSelectRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath& indexPath) {
    const pf::Dictionary* entry = entryAt(indexPath);
    if (!entry) return;
    // Copied because entryAt points into sections_, and a configuration update while the next
    // screen opens would leave that pointer dangling.
    const pf::Dictionary chosen = *entry;
    if (isFeed(chosen)) {
        openFeed(chosen);
    } else {
        openPage(chosen);
    }
}

// Prefers the storyboard this screen came from and loads the named one only when it has none. If
// the list cannot be created the tap does nothing and no event is logged. The address is set
// before the push, so the download may finish before the list's view exists.
void MoreViewController::openFeed(const pf::Dictionary& entry) {
    auto board = storyboard() ? storyboard() : pf::ui::Storyboard::named(kStoryboardName);
    auto news = board ? board->instantiate<WeatherNewsViewController>(kNewsListIdentifier) : nullptr;
    if (!news) return;
    // A link that is no web address opens the list without a feed.
    if (const auto link = linkAt(entry, vbase::AddOnServiceItemLinkKey)) news->setUrl(*link);
    news->navigationItem().setTitle(textAt(entry, vbase::AddOnServiceItemTitleKey));
    if (auto* navigation = navigationController()) navigation->pushViewController(news, true);
    pf::AnalyticsSink::shared().logEvent(analytics::MoreTabWeatherNewsView);
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory("More", "Open news", "", 0);
}

// Without a usable link the page still opens, with its title but no request. A tablet pushes it
// onto the current navigation stack, while a phone presents it modally.
void MoreViewController::openPage(const pf::Dictionary& entry) {
    auto page = OVWebViewController::withNibName(OVWebViewController::kModalNibName);
    page->setTitle(textAt(entry, vbase::AddOnServiceItemTitleKey));
    if (const auto link = linkAt(entry, vbase::AddOnServiceItemLinkKey)) {
        if (const auto url = pf::URL::parse(*link)) page->setCurrentRequest(*url);
    }
    page->setEnablePageScaling(true);
    if (onTablet()) {
        // A pushed page is left through the navigation stack, so it does not need a left button of
        // its own.
        page->navigationItem().setLeftBarButtonItem(nullptr);
        if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
        return;
    }
    // The modal page gets a new navigation controller, which gives it a bar for its title and
    // buttons.
    presentViewController(std::make_shared<pf::ui::NavigationController>(page), true);
}

}  // namespace app
