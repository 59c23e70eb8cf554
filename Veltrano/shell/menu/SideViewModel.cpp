/*
 * Turns a SideMenuSource into the menu's rows and answers the table's questions about them.
 * build() fills sections_ and sectionTitles_ side by side; a row is a dictionary whose keys decide
 * how it looks and what a tap does. rowActionAtIndexPath tries those keys in a fixed order: block,
 * class, storyboard, address, feed. A screen from the last four is wrapped in a navigation
 * controller with a Stop button, while a block's screen is handed back as it is. The typed readers
 * at the top let a row leave out keys it does not need.
 */
#include "Veltrano/shell/menu/SideViewModel.h"

#include <cctype>

#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "Veltrano/shell/menu/SideMenuRowBlock.h"
#include "Veltrano/shell/menu/WeatherNewsScreen.h"
#include "Veltrano/shell/menu/WeatherPageTitleAction.h"
#include "Veltrano/shell/settings/ScreenClass.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URL.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/Font.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/VisualEffectView.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/sharing/ActivityType.h"
#include "platform/ui/sharing/ActivityViewController.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Screen.h"

namespace app {

using namespace pf::ui;

namespace {

// Keys of a row's dictionary. newsRow also uses kTitle to read the title out of a feed's
// dictionary.
constexpr const char* kTitle = "title";
constexpr const char* kSubtitle = "subtitle";
constexpr const char* kImage = "image";
constexpr const char* kBorder = "border";
constexpr const char* kBadge = "badge";
constexpr const char* kRowHeight = "rowHeight";
constexpr const char* kSelector = "selector";
constexpr const char* kClass = "class";
constexpr const char* kStoryboardId = "storyboardId";
constexpr const char* kStoryboardVC = "storyboardVC";
constexpr const char* kURL = "url";
constexpr const char* kRSS = "rss";
constexpr const char* kGoogleAction = "google_action";
// Values of kGoogleAction. They serve both as the analytics action sent on a tap and as the switch
// that screenForAddress tests, so a new wording changes the reported events too.
constexpr const char* kOpenHelpCenter = "Open help center";
constexpr const char* kOpenContact = "Open contact";
constexpr const char* kOpenWebview = "Open webview";

const pf::Bundle& bundle() { return pf::Bundle::forDeliverable("Veltrano"); }
std::string localized(const char* key) { return bundle().localizedString(key); }

// Typed reads: a key whose value has another type counts as absent.
const std::string* text(const SideViewModel::Row& row, const char* key) {
    auto found = row.find(key);
    return found == row.end() ? nullptr : found->second.string();
}
std::optional<bool> boolean(const SideViewModel::Row& row, const char* key) {
    auto found = row.find(key);
    if (found == row.end() || found->second.type() != pf::Value::Type::Bool) return std::nullopt;
    return found->second.boolValue();
}
std::optional<std::int64_t> count(const SideViewModel::Row& row, const char* key) {
    auto found = row.find(key);
    if (found == row.end()) return std::nullopt;
    auto value = found->second.integerValue();
    // A negative number counts as absent as well: -1 shows no badge.
    if (!value || *value < 0) return std::nullopt;
    return value;
}
std::optional<double> number(const SideViewModel::Row& row, const char* key) {
    auto found = row.find(key);
    return found == row.end() ? std::nullopt : found->second.numberValue();
}
template <class T>
std::shared_ptr<T> object(const SideViewModel::Row& row, const char* key) {
    auto found = row.find(key);
    return found == row.end() ? nullptr : found->second.objectAs<T>();
}

// The scheme a text starts with, in lower case; empty without one. Read from the text itself: an
// address with "%@" in it forms no address until the language is put in.
std::string schemeOf(const std::string& address) {
    const auto colon = address.find(':');
    // A text without a colon, or one that starts with it, has no scheme: "page" and ":page" both
    // give an empty result.
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = address.substr(0, colon);
    // std::tolower is undefined for negative values other than EOF, which a plain char may hold,
    // hence the step through unsigned char.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

// A remote address is taken only with a scheme the row may open: remote configuration is
// outside input.
std::optional<std::string> remoteAddress(const std::optional<std::string>& textValue, bool mailAllowed) {
    if (!textValue) return std::nullopt;
    const std::string scheme = schemeOf(*textValue);
    // The comparison works because schemeOf has lowered the case. On a refusal the Help row keeps
    // its built-in address and the Contact row opens nothing.
    if (scheme == "http" || scheme == "https" || (mailAllowed && scheme == "mailto")) return textValue;
    pf::Log::write("menu: remote address \"" + *textValue + "\" refused: not a web" + (mailAllowed ? " or mail" : "") + " address");
    return std::nullopt;
}

// A missing file, an unreadable list and a name that is not text each fall back to the fixed name,
// so the "About" title can be formatted without them.
std::string displayName() {
    const auto path = bundle().pathForResource("Info", "plist");
    if (!path) return "Veltrano";
    const auto bytes = pf::FileManager::defaultManager().readFile(*path);
    if (!bytes) return "Veltrano";
    auto info = pf::PropertyList::read(std::span<const std::uint8_t>(bytes->data(), bytes->size()));
    if (!info) return "Veltrano";
    const pf::Value& name = (*info)["CFBundleDisplayName"];
    return name.string() ? *name.string() : "Veltrano";
}

std::string preferredLanguage() {
    std::string language = pf::Environment::current().preferredLocalization();
    // An empty language would leave a gap in the address where "%@" stood.
    return language.empty() ? "en" : language;
}

// Call this after the image is set, because the radius comes from it: an image 50 wide gives 10.
// Clipping is what cuts the picture to the rounded outline.
void roundCorners(ImageView& view) {
    const auto image = view.image();
    view.layer().setCornerRadius(image ? image->size().width / 5 : 0);
    view.setClipsToBounds(true);
}

void sendMenuEvent(const std::string& action) {
    // The gate is asked at each call, so opening or closing it counts from the next event on.
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory(analytics::CategoryMenu, action, std::string());
}

std::shared_ptr<ViewController> shareSheet(const SideMenuSource& source) {
    pf::AnalyticsSink::shared().logEvent(analytics::MenuShareTapped);
    sendMenuEvent(analytics::menu::Share);
    std::vector<ActivityItem> items;
    // The texts are fetched on the tap, so they belong to the location of that moment and not to
    // the one when the menu was built. Without a callable the sheet opens with no items.
    for (const auto& item : source.shareTexts ? source.shareTexts() : std::vector<std::variant<std::string, pf::URL>>{}) {
        if (const auto* textItem = std::get_if<std::string>(&item)) items.emplace_back(*textItem);
        if (const auto* url = std::get_if<pf::URL>(&item)) items.emplace_back(*url);
    }
    auto sheet = std::make_shared<ActivityViewController>(std::move(items));
    sheet->setExcludedActivityTypes({ActivityType::kAddToReadingList});
    return sheet;
}

// Hands the tap to the selected tab's screen. If a link in the chain is missing, from the delegate
// to a screen that implements WeatherPageTitleAction, nothing happens.
void searchLocations() {
    auto delegate = AppDelegate::shared();
    if (!delegate || !delegate->tabBarController()) return;
    auto* navigation = dynamic_cast<NavigationController*>(delegate->tabBarController()->selectedViewController());
    // The emptiness check has to come before front(), which is undefined on an empty vector. The
    // front is the stack's root, not the screen on top.
    if (!navigation || navigation->viewControllers().empty()) return;
    if (auto* container = dynamic_cast<WeatherPageTitleAction*>(navigation->viewControllers().front().get()))
        container->chartButtonPressed();
}

}  // namespace

// build() reads source_, so it runs in the body, after the member has been set.
SideViewModel::SideViewModel(SideMenuSource source) : source_(std::move(source)) { build(); }

void SideViewModel::build() {
    // The block captures a copy of the source instead of `this`, so it stays valid if the model is
    // moved or destroyed before the tap.
    Row share{{kTitle, "Share"}, {kImage, "Veltrano_Function-Icon-Share"},
              {kSelector, SideMenuRowBlock::returningScreen([source = source_] { return shareSheet(source); })}};
    Row search{{kTitle, "Search"}, {kImage, "Veltrano_Function-Icon-Search"},
               {kSelector, SideMenuRowBlock::withoutResult(searchLocations)}};
    // With neither a block nor a class, a tap on this row reaches the storyboard branch of
    // rowActionAtIndexPath.
    Row settings{{kTitle, "Settings"}, {kImage, "Veltrano_Function-Icon-Settings"}, {kStoryboardId, "settings"},
                 {kStoryboardVC, "SettingsViewController"}};
    // With a usable feed the section reads Search, News, Settings; without one it reads Search,
    // Settings.
    std::vector<Row> features{search};
    if (auto news = newsRow()) features.push_back(*news);
    features.push_back(settings);
    // The titles are localization keys, looked up when a cell or page is made. kURL leads the
    // first four rows to screenForAddress, while Imprint goes through kClass.
    std::vector<Row> about{
        {{kTitle, "Help"}, {kURL, source_.helpCentre}, {kGoogleAction, kOpenHelpCenter}},
        {{kTitle, "Contact"}, {kURL, source_.supportForm}, {kGoogleAction, kOpenContact}},
        {{kTitle, "Terms and Conditions"}, {kURL, source_.terms}, {kGoogleAction, kOpenWebview}},
        {{kTitle, "Privacy Policy"}, {kURL, source_.privacyPolicy}, {kGoogleAction, kOpenWebview}},
        {{kTitle, "Imprint"}, {kClass, std::const_pointer_cast<ScreenClass>(ScreenClass::named("InfoViewController"))},
         {kGoogleAction, kOpenWebview}},
    };
    // Sections and titles are matched by index, so a section added or moved here needs the same
    // change in sectionTitles_ below.
    sections_ = {{share}, features, about};
    sectionTitles_ = {localized("LOCATION_SPECIFIC_TITLE"), localized("Features"),
                      pf::format(localized("About %@"), displayName())};
}

std::optional<SideViewModel::Row> SideViewModel::newsRow() const {
    if (!source_.featuredConfig) return std::nullopt;
    const pf::Array feeds = vbase::AddOnService::searchForFeedItems(source_.featuredConfig());
    // Only the first feed can become a row; further ones are ignored.
    if (feeds.empty() || !feeds.front().dictionary()) return std::nullopt;
    // This reference, and the text pointers taken from it, lead into the local array. The Row
    // copies the texts before that array goes.
    const pf::Dictionary& feed = *feeds.front().dictionary();
    const std::string* link = text(feed, "link");
    // The link must parse and carry a scheme, since it is later handed to the news screen
    // unchanged. A bare path such as "news/list" gives no row.
    if (!link || !pf::URL::parse(*link) || pf::URL::parse(*link)->scheme().empty()) return std::nullopt;
    const std::string* title = text(feed, kTitle);
    // Counted once, while the menu is built, so the badge does not follow items read afterwards.
    const std::size_t unread = source_.unreadItemsForLink ? source_.unreadItemsForLink(*link) : 0;
    return Row{{kTitle, title ? *title : std::string()}, {kImage, "Veltrano_Function-Icon-News"}, {kRSS, *link},
               {kBadge, static_cast<long long>(unread)}};
}

// Null stands for an index path outside the menu. The pointer leads into sections_ and holds only
// until that vector changes.
const SideViewModel::Row* SideViewModel::rowAt(const IndexPath& indexPath) const {
    // Negative values are caught before the cast, which would turn -1 into a huge index.
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(sections_.size())) return nullptr;
    const auto& rows = sections_[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(indexPath.row)];
}

double SideViewModel::headerHeightForSection(int section) const {
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    // A section without rows takes no space for its header either.
    return sections_[static_cast<std::size_t>(section)].empty() ? 0 : kHeaderViewHeight;
}

std::shared_ptr<View> SideViewModel::headerViewForTableView(TableView& tableView, int section) {
    // A header is built once per section and then reused, so it keeps the width, the title and the
    // background colour of the first call. Null results are not stored.
    if (auto cached = sectionHeaderViews_.find(section); cached != sectionHeaderViews_.end()) return cached->second;
    if (section < 0 || section >= static_cast<int>(sectionTitles_.size())) return nullptr;
    const std::string& title = sectionTitles_[static_cast<std::size_t>(section)];
    if (title.empty()) return nullptr;
    const double width = tableView.bounds().width;
    auto header = std::make_shared<View>(pf::Rect{0, 0, width, kHeaderViewHeight});
    const pf::Font font = pf::Font::systemFontOfSize(13, pf::Font::Weight::Light);
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setText(title);
    // Nearly unlimited room makes the label report the natural height of its text.
    const double h = label->sizeThatFits({1e6, 1e6}).height;
    // The text's lower edge sits 2 above the header's: with a header of 40 and a text of 16, y is
    // 22. The margin is 15 on both sides, so a table 320 wide leaves 290.
    label->setFrame({15, kHeaderViewHeight - h - 2, width - 30, h});
    label->setTextColor(Colors::ovYellow());
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    label->setBackgroundColor(pf::Color::clearColor());
    // One device pixel in points: a scale of 2 gives 0.5, so the line fills the header's last half
    // point.
    const double pixel = 1 / Screen::mainScreen().scale();
    auto hairline = std::make_shared<View>(pf::Rect{label->frame().x, kHeaderViewHeight - pixel, width, pixel});
    hairline->setBackgroundColor(pf::Color::colorWithWhite(0.67));
    header->addSubview(hairline);
    header->addSubview(label);
    header->setBackgroundColor(tableView.backgroundColor());
    sectionHeaderViews_[section] = header;
    return header;
}

double SideViewModel::rowHeightAtIndexPath(const IndexPath& indexPath) const {
    const Row* row = rowAt(indexPath);
    if (!row) return kDefaultRowHeight;
    return number(*row, kRowHeight).value_or(kDefaultRowHeight);
}

std::shared_ptr<TableViewCell> SideViewModel::cellForTableView(TableView& tableView, const IndexPath& indexPath) {
    const Row* row = rowAt(indexPath);
    const bool subtitle = row && text(*row, kSubtitle);
    auto cell = tableView.dequeueReusableCellWithIdentifier(subtitle ? "subtitle" : "default", indexPath);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Default);
    // An unknown index path still gets a cell, because the table has to be given one.
    if (!row) return cell;
    const std::string* title = text(*row, kTitle);
    cell->textLabel().setText(title ? localized(title->c_str()) : std::string());
    if (text(*row, kRSS) && title) cell->textLabel().setText(*title);  // the feed's own title is not a key
    if (Label* detail = cell->detailTextLabel()) detail->setText(subtitle ? *text(*row, kSubtitle) : std::string());
    const std::string* image = text(*row, kImage);
    // Only an image whose PNG is in the bundle is loaded. Passing null otherwise clears the
    // picture that a reused cell has from its former row.
    cell->imageView().setImage(image && bundle().pathForResource(*image, "png") ? pf::Image::named(*image, bundle()) : nullptr);
    if (image && boolean(*row, kBorder).value_or(false)) roundCorners(cell->imageView());
    // A reused cell may still carry another row's badge, so it is removed before the count decides
    // whether a new one is needed.
    cell->setAccessoryView(nullptr);
    if (auto badge = count(*row, kBadge); badge && *badge != 0) {
        auto nib = Nib::nibWithNibName(OVBadge::kNibName);
        // Without the nib the row simply goes without its badge.
        if (auto view = nib ? nib->instantiate<OVBadge>() : nullptr) {
            view->setText(std::to_string(*badge));
            view->setBadgeBackgroundColor(pf::Color::colorWithWhite(0.8, 0.5));
            // The size depends on the text, so this has to follow setText.
            view->sizeToFit();
            cell->setAccessoryView(view);
        }
    }
    cell->setBackgroundColor(tableView.backgroundColor());
    cell->setSelectedBackgroundView(std::make_shared<VisualEffectView>(BlurEffect(BlurEffect::Style::Light)));
    return cell;
}

std::string SideViewModel::addressWithLanguage(const std::string& address, const std::string& language) {
    std::string result = address;
    // Only the first placeholder is filled: "help/%@" with "de" becomes "help/de". An address
    // without one comes back unchanged.
    if (auto at = result.find("%@"); at != std::string::npos) result.replace(at, 2, language);
    return result;
}

// The row must hold a kURL text, which is read below without a test; rowActionAtIndexPath checks
// it before calling. Null means there is nothing to present. Contact always ends that way, since
// its address is opened by the application and not in a page of the menu.
std::shared_ptr<ViewController> SideViewModel::screenForAddress(const Row& row) {
    const std::string* action = text(row, kGoogleAction);
    // Only Contact needs the remote contact address: the other pages open without it (remote
    // configuration not fetched yet, or offline).
    if (action && *action == kOpenContact) {
        const auto contact = source_.remoteText ? source_.remoteText(kContactURLKey) : std::nullopt;
        if (!contact) return nullptr;
        const auto address = remoteAddress(contact, true);
        const auto url = address ? pf::URL::parse(*address) : std::nullopt;
        // A mail address needs something on the device that accepts it, so the application is
        // asked first.
        if (url && Application::shared().canOpenURL(*url)) Application::shared().openURL(*url);
        return nullptr;
    }
    std::string address = *text(row, kURL);
    // A remote help address replaces the built-in one only if it is a web address; a missing or
    // refused one changes nothing.
    if (action && *action == kOpenHelpCenter && source_.remoteText)
        if (auto help = remoteAddress(source_.remoteText(kHelpURLKey), false)) address = *help;
    // Filled in after the choice above, so that a remote help address gets its language too.
    address = addressWithLanguage(address, preferredLanguage());
    auto page = OVWebViewController::withNibName(OVWebViewController::kModalNibName);
    auto url = pf::URL::parse(address);
    if (!url || url->scheme().empty()) return nullptr;
    page->setCurrentRequest(*url);
    if (const std::string* title = text(row, kTitle)) page->setTitle(localized(title->c_str()));
    return page;
}

// Expects a screen, not null: its styles are read without a test.
std::shared_ptr<ViewController> SideViewModel::wrapped(std::shared_ptr<ViewController> screen) {
    auto navigation = std::dynamic_pointer_cast<NavigationController>(screen);
    // A screen that already is a navigation controller is used as it is, which avoids nesting one
    // in another.
    if (!navigation) {
        navigation = std::make_shared<NavigationController>(screen);
        // The outer controller is the one that gets presented, so the screen's own styles would
        // have no effect unless they were passed on.
        navigation->setModalPresentationStyle(screen->modalPresentationStyle());
        navigation->setModalTransitionStyle(screen->modalTransitionStyle());
    }
    if (ViewController* top = navigation->topViewController())
        top->navigationItem().setLeftBarButtonItem(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Stop, [](BarButtonItem&) {
            // Nothing is captured: the delegate is looked up when the button is tapped.
            if (auto delegate = AppDelegate::shared()) delegate->dismiss();
        }));
    return navigation;
}

SideViewModel::Action SideViewModel::rowActionAtIndexPath(const IndexPath& indexPath) {
    const Row* found = rowAt(indexPath);
    if (!found) return {};
    const Row& row = *found;
    if (auto block = object<SideMenuRowBlock>(row, kSelector)) {
        // A block that makes no screen leaves nothing to present: the menu stays open.
        if (block->screen()) {
            // This screen is neither wrapped nor reported here; shareSheet sends its own events.
            if (auto screen = block->screen()()) return screen;
            return {};
        }
        if (block->action()) return block->action();
    }
    std::shared_ptr<ViewController> screen;
    // The first key found decides, even if it yields nothing: a row whose class makes no screen
    // does not go on to try its address.
    if (auto screenClass = object<ScreenClass>(row, kClass)) {
        screen = screenClass->make();
    } else if (const std::string* storyboardName = text(row, kStoryboardId)) {
        if (auto storyboard = Storyboard::named(*storyboardName)) {
            const std::string* identifier = text(row, kStoryboardVC);
            // Without an identifier the storyboard's initial controller is taken.
            screen = identifier ? storyboard->instantiateViewControllerWithIdentifier(*identifier)
                                : storyboard->instantiateInitialViewController();
        }
    } else if (text(row, kURL)) {
        screen = screenForAddress(row);
    } else if (const std::string* rss = text(row, kRSS)) {
        auto storyboard = Storyboard::named(WeatherNewsScreen::kStoryboardName);
        auto made = storyboard ? storyboard->instantiateViewControllerWithIdentifier(WeatherNewsScreen::kStoryboardIdentifier) : nullptr;
        // The cast crosses from the controller to the interface that takes the address. A null
        // controller or a scene without that interface gives null, and no screen is shown.
        if (auto* news = dynamic_cast<WeatherNewsScreen*>(made.get())) {
            // Set before the view loads, because NewsListPlaceholder reads its address in
            // viewDidLoad.
            news->setUrl(*rss);
            if (const std::string* title = text(row, kTitle)) made->setTitle(*title);
            screen = made;
        }
    }
    Action result;
    // Without a screen the result stays empty, which the controller takes as a sign to leave the
    // menu open.
    if (screen) result = wrapped(screen);
    // Sent whether or not a screen was made, so a tap on Contact is reported although it returns
    // none.
    if (const std::string* action = text(row, kGoogleAction)) sendMenuEvent(*action);
    return result;
}

}  // namespace app
