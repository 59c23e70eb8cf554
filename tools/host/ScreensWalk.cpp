/*
 * Walks a phone-sized window through the host's hour screens and the application's tabs as a user
 * would, and has a picture written after each step. print() registers the storyboards, makes the
 * tabs' initial screens from them and fills in rows, place and feed address before a window shows
 * them, because the screens read these values when they load. From there a Driver does the
 * tapping, and `picture` lets the animations pass before it writes. The feed server belongs to
 * print(): stopping it before the update is tapped is what brings up the alert.
 */
#include "tools/host/ScreensWalk.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <optional>
#include <vector>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/graphics/text/Font.h"
#include "platform/net/URLSession.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/controller/TableViewController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/storyboard/NibBuilder.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/storyboard/StoryboardSegue.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/media/screens/MediaScreens.h"
#include "Veltrano/wind/charts/ChartStoryboard.h"
#include "Veltrano/wind/charts/screen/OVChartViewController.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/host/HeldClock.h"
#include "tools/host/HostTexts.h"
#include "tools/host/HoursScreen.h"
#include "tools/host/MainLoopWait.h"
#include "tools/host/PictureWriter.h"

namespace host {
namespace {

using pf::Color;
using pf::Font;
using pf::Rect;
using pf::ui::IndexPath;
using pf::ui::Label;
using pf::ui::NibBuilder;
using pf::ui::Storyboard;
using pf::ui::StoryboardScene;
using pf::ui::TableView;
using pf::ui::TableViewCell;
using pf::ui::ViewController;

// The tabs in their order: name, storyboard (the host's own for the first, the application's
// for the others), title.
struct Tab {
    // Goes into the picture's file name for the tabs after the first; the weather tab's pictures
    // are named after its screens instead.
    const char* name;
    const char* storyboard;
    const char* title;
};
// The positions matter: the weather registration reads entry 0, and print() hands the place to the
// chart in tab 1. print() also takes this table's length as the number of tabs that must load.
constexpr Tab kTabs[] = {
    {"weather", "host-weather", "Weather"},
    {"graphs", app::ChartStoryboard::kName, "Graphs"},
    {"maps", app::MapScreens::kStoryboard, "Maps"},
    {"more", app::MediaScreens::kMoreStoryboard, "More"},
};
constexpr const char* kRootScene = "navigation";
constexpr const char* kHourSegue = "showHour";
constexpr const char* kUpdate = "Update";
constexpr double kMargin = 20;

// The returned reference lasts as long as the view keeps the label as its subview. Zero lines
// means no limit, so a long text wraps and stack() has to measure its height.
Label& addLabel(pf::ui::View& view, NibBuilder& builder, const Font& font, const Color& colour) {
    auto label = builder.make<Label>();
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setNumberOfLines(0);
    view.addSubview(label);
    return *label;
}

// Lays labels out one under another across the view, from `top`.
void stack(pf::ui::View& view, const std::vector<Label*>& labels, double top) {
    const double width = view.bounds().width - 2 * kMargin;
    for (Label* label : labels) {
        // The measuring height of 1000 is just a bound. From a top of 100, labels 34 and 48 high
        // start at 100 and 146, and the next one at 206, each 12 below the end of the one before.
        const double height = label->sizeThatFits({width, 1000}).height;
        label->setFrame({kMargin, top, width, height});
        top += height + 12;
    }
}

// One hour, opened from the table; its button asks the feed again and shows an alert when that
// fails.
class HourScreen : public ViewController {
public:
    // Set by HoursTable::prepareForSegue() before the view loads: viewDidLoad() copies the texts
    // into the labels once, so a later change would not show.
    HoursScreenView::Row hour;
    std::string feedAddress;
    // Filled by the scene's view block in registerWeather(), in the order time, temperature,
    // summary, details, which viewDidLoad() relies on when it pairs labels and texts by index. The
    // view owns the labels; these are bare pointers to them.
    std::vector<Label*> lines;

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(hour.time);
        const std::string texts[] = {hour.time, hour.temperature, hour.summary, hour.details};
        for (std::size_t i = 0; i < lines.size() && i < std::size(texts); ++i) lines[i]->setText(texts[i]);
        navigationItem().setRightBarButtonItem(pf::ui::BarButtonItem::withTitle(
            HostTexts::text(kUpdate), pf::ui::BarButtonItem::Style::Plain, [this](auto&) { update(); }));
    }

    void viewDidLayoutSubviews() override {
        ViewController::viewDidLayoutSubviews();
        stack(view(), lines, 100);
    }

private:
    void update() {
        // The answer may come after the screen was closed. A weak pointer neither keeps the screen
        // alive until then nor leaves the completion with a dangling `this`.
        std::weak_ptr<ViewController> weak = shared_from_this();
        auto task = pf::URLSession::shared().dataTaskWithRequest(
            pf::URLRequest(feedAddress), [weak](pf::Data, std::optional<pf::HTTPURLResponse>, pf::Error error) {
                auto screen = weak.lock();
                // A request that succeeds changes nothing on the screen; its data is not read.
                if (!screen || !error) return;
                auto alert = std::make_shared<pf::ui::AlertController>(
                    HostTexts::text("Error"),
                    HostTexts::format("The forecast could not be updated. %@", error.localizedDescription()));
                alert->addAction(std::make_shared<pf::ui::AlertAction>(HostTexts::text("OK"),
                                                                       pf::ui::AlertAction::Style::Cancel));
                screen->presentViewController(alert, true);
            });
        // A task is made suspended, so nothing is sent before this call.
        task->resume();
    }
};

// The weather tab's first screen: the coming hours, one row each; a tap opens the hour.
class HoursTable : public pf::ui::TableViewController {
public:
    std::vector<HoursScreenView::Row> rows;
    std::string feedAddress;

    void viewDidLoad() override {
        TableViewController::viewDidLoad();
        tableView().setRowHeight(56);
    }

    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows.size()); }

    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
        auto cell = table.dequeueReusableCellWithIdentifier("hour");
        // A new cell gets the identifier it is later dequeued by. A reused one still carries its
        // former row, which is why the texts are set again below in either case.
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCell::Style::Subtitle, "hour");
        const auto& row = rows.at(static_cast<std::size_t>(indexPath.row));
        cell->textLabel().setText(row.time + "   " + row.temperature + "   " + row.summary);
        if (Label* detail = cell->detailTextLabel()) detail->setText(row.details);
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }

    void didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        // The index path travels as an untyped pointer to the caller's object, so
        // prepareForSegue() has to read it while this call lasts and must not keep it.
        Storyboard::performSegueWithIdentifier(*this, kHourSegue, &indexPath);
    }

    void prepareForSegue(pf::ui::StoryboardSegue& segue, const void* sender) override {
        auto* hourScreen = dynamic_cast<HourScreen*>(segue.destinationViewController().get());
        // The cast cannot check the type: whoever performs a segue from this table has to pass an
        // IndexPath or null as the sender.
        const auto* indexPath = static_cast<const IndexPath*>(sender);
        if (!hourScreen || !indexPath) return;
        // A copy, so the open hour does not depend on the table's rows afterwards.
        hourScreen->hour = rows.at(static_cast<std::size_t>(indexPath->row));
        hourScreen->feedAddress = feedAddress;
    }
};

// The weather tab's glyph: a ring.
std::shared_ptr<const pf::Image> weatherIcon() {
    const pf::ImageRenderer renderer({25, 25}, 2);
    // The ring's box runs from 3 to 22 of 25 points. The line is 2 wide and centred on that edge,
    // so it reaches 1 point further out and leaves 2 points free on each side.
    std::optional<pf::Image> image = renderer.image([](pf::GraphicsContext& context) {
        context.setStrokeColor(Color::blackColor());
        context.setLineWidth(2);
        context.strokeEllipse({3, 3, 19, 19});
    });
    return image ? std::make_shared<const pf::Image>(std::move(*image)) : nullptr;
}

void registerWeather() {
    Storyboard::registerScene<HoursTable>(
        kTabs[0].storyboard, "hours", {.setUp = [](HoursTable& table, NibBuilder&) { table.setTitle(HostTexts::text("Next hours")); }});
    Storyboard::registerScene<HourScreen>(
        kTabs[0].storyboard, "hour", {.view = [](HourScreen& screen, pf::ui::View& view, NibBuilder& builder) {
            view.setBackgroundColor(Color::whiteColor());
            screen.lines = {&addLabel(view, builder, Font::boldSystemFontOfSize(28), Color::blackColor()),
                            &addLabel(view, builder, Font::boldSystemFontOfSize(40), Color::blackColor()),
                            &addLabel(view, builder, Font::systemFontOfSize(17), Color::blackColor()),
                            &addLabel(view, builder, Font::systemFontOfSize(15), Color::colorWithWhite(0.4))};
        }});
    Storyboard::registerSegue(kTabs[0].storyboard, {kHourSegue, "hours", "hour", pf::ui::SegueKind::Show});
}

// The four storyboards, each with a navigation controller as its initial screen.
void registerStoryboards() {
    app::MediaScreens::registerInterface(app::AppSettings{});
    app::ChartStoryboard::registerScenes();
    app::MapScreens::registerInterface();
    // The weather tab is the host's own hour table; the others are the application's.
    registerWeather();
    // The block makes "hours" from the same storyboard, so that scene has to be registered by the
    // time the navigation controller is made. The tab bar item is set on the navigation controller
    // because a tab bar shows the items of its direct children, not those of the screens inside
    // them.
    Storyboard::registerScene<pf::ui::NavigationController>(
        kTabs[0].storyboard, kRootScene, {.setUp = [](pf::ui::NavigationController& navigation, NibBuilder& builder) {
            navigation.setViewControllers({builder.storyboard()->instantiateViewControllerWithIdentifier("hours")});
            navigation.tabBarItem() = pf::ui::TabBarItem(HostTexts::text(kTabs[0].title), weatherIcon());
        }});
    Storyboard::setInitialScene(kTabs[0].storyboard, kRootScene);
}

// The phone the walk runs on, as the gallery shows it.
class PhoneWindow {
public:
    explicit PhoneWindow(const std::shared_ptr<ViewController>& root)
        : idiom_(pf::ui::Device::currentDevice().userInterfaceIdiom()),
          screen_(std::make_shared<pf::ui::Screen>(Rect{0, 0, 375, 667}, 2, pf::EdgeInsets{20, 0, 0, 0})),
          window_(std::make_shared<pf::ui::Window>(screen_)) {
        // Set before the root controller is, so that screens asking for the idiom while they load
        // find a phone. The device is shared by the whole process, which is why the destructor
        // puts the former idiom back.
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
        window_->setBackgroundColor(Color::whiteColor());
        window_->setRootViewController(root);
        window_->makeKeyAndVisible();
        settle();
    }
    ~PhoneWindow() {
        window_->setRootViewController(nullptr);
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(idiom_);
    }
    PhoneWindow(const PhoneWindow&) = delete;
    PhoneWindow& operator=(const PhoneWindow&) = delete;

    pf::ui::Window& window() const { return *window_; }
    void settle() const {
        // A layout can queue work whose result needs another layout, so a single pass may leave
        // the screen half done.
        for (int pass = 0; pass < 3; ++pass) {
            pf::RunLoop::main().runUntilIdle();
            window_->layoutIfNeeded();
        }
    }

private:
    pf::ui::Device::UserInterfaceIdiom idiom_;
    std::shared_ptr<pf::ui::Screen> screen_;
    std::shared_ptr<pf::ui::Window> window_;
};

}  // namespace

ScreensWalk::ScreensWalk(std::shared_ptr<const vbase::LocationResult> location, std::filesystem::path folder,
                         std::string language, PictureWriter& pictures)
    : location_(std::move(location)), folder_(std::move(folder)), language_(std::move(language)), pictures_(pictures) {}

bool ScreensWalk::print(std::ostream& out) const {
    registerStoryboards();
    // The hour screen's update asks a feed server of its own, stopped before the tap.
    auto feed = std::make_unique<tools::FeedServer>();
    // The address is a string of its own and stays usable after the server has been stopped; the
    // failing update depends on that.
    const std::string feedAddress = feed->baseURL() + tools::FeedServer::kServicePath + "/WeatherServiceFeed.php?format=xml&lid=" +
                                    std::to_string(location_->uid() ? location_->uid()->integerValue() : 0) + "&mode=hours";
    std::vector<std::shared_ptr<ViewController>> tabs;
    for (const Tab& tab : kTabs) {
        auto storyboard = Storyboard::named(tab.storyboard);
        // A tab that does not load is left out, which would shift the ones after it. The indexes
        // of `tabs` match kTabs once the length check below has passed.
        if (auto initial = storyboard ? storyboard->instantiateInitialViewController() : nullptr) tabs.push_back(initial);
    }
    // This pointer and `hours` are bare ones into screens that `tabs` keeps alive until print()
    // returns.
    auto* navigation = tabs.empty() ? nullptr : dynamic_cast<pf::ui::NavigationController*>(tabs.front().get());
    auto* hours = navigation ? dynamic_cast<HoursTable*>(navigation->topViewController()) : nullptr;
    if (tabs.size() != std::size(kTabs) || !hours) {
        std::cerr << "host: the screens' storyboards did not load\n";
        return false;
    }
    hours->rows = HoursScreen(location_, folder_, language_, pictures_).rows();
    // The graphs tab charts the walk's place, as a weather page would hand it over.
    if (auto* graphs = dynamic_cast<pf::ui::NavigationController*>(tabs[1].get()); graphs && location_) {
        // The chart gets a copy of its own, as the walk holds its place as const.
        if (auto* chart = dynamic_cast<app::OVChartViewController*>(graphs->topViewController()))
            chart->setCurrentLocation(std::make_shared<vbase::LocationResult>(*location_));
    }
    hours->feedAddress = feedAddress;
    auto tabBar = std::make_shared<pf::ui::TabBarController>();
    tabBar->setViewControllers(tabs);

    // Declared before `phone` and therefore destroyed after it, so the clock outlasts the screens.
    // The driver comes after `phone` for the same reason: it works on that window.
    const HeldClock clock;
    const PhoneWindow phone(tabBar);
    pf::ui::testing::Driver driver(phone.window());
    const pf::ui::testing::Gallery gallery = pictures_.gallery(std::filesystem::absolute(folder_ / kGallery));
    int step = 0;
    bool written = true;
    const auto picture = [&](const std::string& name) {
        // Past the animations of the step: a pushed screen, an alert fading in.
        driver.advance(1);
        phone.settle();
        // The number goes up before the name is built: the full walk gives "screens-1-hours", then
        // 2 to 4 for the other tabs, "screens-5-hour", "screens-6-alert" and
        // "screens-7-hour-again".
        const std::string file = "screens-" + std::to_string(++step) + "-" + name;
        // An error here is noted in `written` and the walk goes on. The files go through the
        // PictureWriter, so one that fails later is told by its finish().
        if (const pf::Error error = gallery.write(phone.window(), file)) {
            std::cerr << "host: the screen \"" << file << "\" could not be written: " << error.description() << "\n";
            written = false;
        }
    };
    try {
        picture("hours");
        for (std::size_t index = 1; index < std::size(kTabs); ++index) {
            // The title is read off the tab's own item, so the tap matches whatever text the
            // application gave it.
            driver.tapTab(tabs[index]->tabBarItem().title());
            picture(kTabs[index].name);
        }
        driver.tapTab(HostTexts::text(kTabs[0].title));
        // Checked this late so that an empty table still leaves four pictures, the hours and the
        // three other tabs. Selecting row 0 below needs at least one row.
        if (hours->rows.empty()) {
            std::cerr << "host: no stored hours to open\n";
            return false;
        }
        driver.selectRow(IndexPath::forRow(0, 0));
        picture("hour");
        // Has to come before the tap: with the server still answering, update() would show nothing
        // and the wait below would use up its ten seconds.
        feed.reset();
        // The button is found by its visible title, so this has to look up the same key as
        // HourScreen::viewDidLoad(). The alert's "OK" below is matched in the same way.
        driver.tapBarButton(HostTexts::text(kUpdate));
        clock.release();
        const bool alerted = MainLoopWait::until(
            [&] { return dynamic_cast<pf::ui::AlertController*>(driver.visibleController()) != nullptr; }, 10,
            "the stopped feed server");
        // Stands before the check, so the clock is held again whether or not the alert came, and
        // the next picture is taken under the same conditions as those before.
        clock.hold();
        if (!alerted) return false;
        picture("alert");
        driver.pressAlertAction(HostTexts::text("OK"));
        picture("hour-again");
    } catch (const pf::Exception& e) {
        // `phone` was made outside the try block, so on this way out, too, its destructor takes
        // the screens down and restores the idiom.
        std::cerr << "host: the screens walk stopped: " << e.what() << "\n";
        return false;
    }
    out << "\n" << HostTexts::format("Screens: %@ pictures in %@", step, gallery.folder().string()) << "\n";
    return written;
}

}  // namespace host
