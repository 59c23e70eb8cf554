/*
 * Drives the weather tab in a window of its own by taps and writes a picture at each stop. print
 * builds the tab and the window, makes the place current, then hands the same window, driver and
 * navigation stack from step to step, so a step depends on the screen the one before it left on
 * top. After a tap, settle lets downloads and animations finish before anything is read or drawn.
 * A missing screen that later steps need ends the walk early, while a failed picture only turns
 * the result false.
 */
#include "tools/host/WeatherPageWalk.h"

#include <iostream>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/forecast/day/WeatherDayDetailController.h"
#include "Veltrano/forecast/day/WeatherDayDetailView.h"
#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/forecast/page/AlertListTableController.h"
#include "Veltrano/forecast/page/WeatherPageStoryboard.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/favourites/list/OVFavoritesViewController.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/forecast/warnings/AlertDetailViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tools/host/HeldClock.h"
#include "tools/host/HostEnvironment.h"
#include "tools/host/HostTexts.h"
#include "tools/host/WindScreensWalk.h"
#include "tools/host/MainLoopWait.h"
#include "tools/host/PictureWriter.h"

namespace host {
namespace {

// Shared by the screen and the pictures, so a picture is drawn at the scale the window was laid
// out for.
constexpr double kScale = 2;
// Seconds one wait may last. The waits' results are not looked at here: when the limit runs out,
// the walk goes on with what has come.
constexpr double kWait = 30;

// Turns the main loop until the downloads and warnings under way have come, and lays out.
void settle(pf::ui::Window& window) {
    auto& loop = pf::RunLoop::main();
    // The count covers the whole service, not one place, so a download started by a neighbouring
    // page is waited for too.
    MainLoopWait::until([] { return vbase::WeatherService::sharedManager().pendingDownloadsCount() == 0; }, kWait, "the weather feed");
    MainLoopWait::until([] { return vbase::OVAlertService::sharedManager().locationDownloadsInProcess().empty(); }, kWait,
                        "the warning feed");
    // Work done in one round can queue more for the next, hence three: each runs what is queued,
    // moves the loop 0.6 s on and lays out, 1.8 s in all.
    for (int i = 0; i < 3; ++i) {
        loop.runUntilIdle();
        loop.advance(0.6);
        window.layoutIfNeeded();
    }
}

bool write(PictureWriter& pictures, pf::ui::Window& window, const std::filesystem::path& file, const std::string& what,
           std::ostream& out) {
    // An error that tests true means that no picture was written; the report line below is then
    // left out, so the output names only files that were written.
    if (const pf::Error error = pictures.writeSnapshot(window, kScale, file)) {
        std::cerr << "host: the " << what << " could not be written: " << error.description() << "\n";
        return false;
    }
    out << HostTexts::format("%@: %@", what, file.string()) << "\n";
    return true;
}

}  // namespace

// A tap on the day column of the day screen's summary slides in its popup.
bool WeatherPageWalk::showDayPopup(app::WeatherDayViewController& day, pf::ui::testing::Driver& driver, pf::ui::Window& window,
                                   std::ostream& out) const {
    if (!day.dayDetailView) return false;
    pf::ui::View& column = day.dayDetailView->containerDay();
    // The frame is in the coordinates of the column's parent, so converting from dayDetailView
    // fits because the column lies directly in it. The driver wants window points, which the null
    // target gives. A frame of {10, 20, 100, 60} has its middle at (60, 50) before the conversion.
    const pf::Rect frame = column.frame();
    const pf::Point middle = day.dayDetailView->convertPointToView({frame.x + frame.width / 2, frame.y + frame.height / 2}, nullptr);
    driver.tap(middle);
    settle(window);
    // The day screen itself says whether the popup came; without this check the picture would show
    // the plain day screen under the popup's name.
    if (!day.dayDetailController()) {
        std::cerr << "host: a tap on the day column opened no popup\n";
        return false;
    }
    // The result is kept rather than returned at once, because the popup has to be closed again
    // whether or not the picture could be written.
    const bool written =
        write(pictures_, window, std::filesystem::absolute(folder_ / kDayPopupFile), HostTexts::text("Day popup"), out);
    // The same column again closes it.
    driver.tap(middle);
    // The popup must be gone before print picks an hour row on this screen.
    settle(window);
    return written;
}

// The warning list of the page's location, as its warning button shows it, and a tap on its first
// row (the host scripts a warning at the place).
bool WeatherPageWalk::showAlertDetail(app::WeatherViewController& page, pf::ui::NavigationController& navigation,
                                      pf::ui::testing::Driver& driver, pf::ui::Window& window, std::ostream& out) const {
    // Taken from the page once its downloads have settled. The same array later fills the list, so
    // an empty one would leave no row to tap.
    const pf::Array alerts = page.alerts();
    if (alerts.empty()) {
        std::cerr << "host: the page has no warning to open\n";
        return false;
    }
    auto list = pf::ui::Storyboard::named(app::ForecastStoryboard::kAlerts)->instantiate<app::AlertListTableController>(
        app::ForecastStoryboard::kAlertList);
    if (!list) return false;
    // The warn types' titles come from the warning server.
    if (auto proxy = vbase::OVAlertService::sharedManager().infoProxy()) {
        proxy->currentDescriptors();
        // Waits before the list gets its data, so that the rows are built with the titles at hand.
        // The call above stands outside the wait and its result is dropped.
        MainLoopWait::until([proxy] { return proxy->currentDescriptors().has_value(); }, kWait, "the warn types");
    }
    // Place and warnings are both set before the push, so the list has them when its view is first
    // laid out.
    list->setLocation(page.location());
    list->setAlerts(alerts);
    navigation.pushViewController(list, false);
    settle(window);
    // The tap below goes to row 0 of section 0, which must exist.
    if (list->tableView().numberOfRowsInSection(0) == 0) {
        std::cerr << "host: the warning list shows no rows\n";
        return false;
    }
    driver.selectRow({0, 0});
    settle(window);
    // The top of the navigation stack tells whether the tap led anywhere. List and detail stay on
    // the stack when this method returns, on failure too; print pops back to the root afterwards.
    if (!dynamic_cast<app::AlertDetailViewController*>(navigation.topViewController())) {
        std::cerr << "host: a tap on a warning row opened no warning detail\n";
        return false;
    }
    return write(pictures_, window, std::filesystem::absolute(folder_ / kAlertDetailFile),
                 HostTexts::text("Warning detail"), out);
}

// The title of the page opens the favourites list, as a person taps it.
bool WeatherPageWalk::showFavourites(app::WeatherPageViewController& pages, pf::ui::testing::Driver& driver,
                                     pf::ui::Window& window, std::ostream& out) const {
    // Has to come before the tap, since the favourites screen that the tap opens is built from
    // what is registered here.
    app::FavouritesScreens::registerInterface(app::DataStore::sharedManager().context().settings, {app::WindThemeFavoriteCell::favouritesRow()});
    const auto& title = pages.navigationItem().titleView();
    if (!title) {
        std::cerr << "host: the weather tab has no title to tap\n";
        return false;
    }
    driver.tap(*title);
    settle(window);
    // The favourites come presented over the tab, not pushed: a navigation controller of their own
    // with the list as its first screen. Each stage is checked, so a missing wrapper, an empty one
    // or another kind of screen all end as a null list.
    auto* wrapper = dynamic_cast<pf::ui::NavigationController*>(pages.presentedViewController());
    auto* list = wrapper && !wrapper->viewControllers().empty()
                     ? dynamic_cast<app::OVFavoritesViewController*>(wrapper->viewControllers().front().get())
                     : nullptr;
    if (!list) {
        std::cerr << "host: the title opened no favourites list\n";
        return false;
    }
    settle(window);
    // The list belongs to the presented controller, so its count is read before the dismissal
    // below.
    out << HostTexts::format("Favourites listed: %@", static_cast<std::int64_t>(list->favorites().size())) << "\n";
    const bool written = write(pictures_, window, std::filesystem::absolute(folder_ / kFavouritesFile),
                               HostTexts::text("Favourites"), out);
    // Without animation, so that the tab is uncovered again for whatever follows; the picture is
    // already written by then.
    pages.dismissViewController(false);
    settle(window);
    return written;
}

WeatherPageWalk::WeatherPageWalk(std::shared_ptr<const vbase::LocationResult> location, std::filesystem::path folder,
                                 PictureWriter& pictures)
    : location_(std::move(location)), folder_(std::move(folder)), pictures_(pictures) {}

bool WeatherPageWalk::print(std::ostream& out) const {
    // The storyboard lookup on the next line relies on this registration.
    app::AppComposition::registerWeatherTab();
    auto tab = pf::ui::Storyboard::named(app::ForecastStoryboard::kName)->instantiateInitialViewController();
    auto navigation = std::dynamic_pointer_cast<pf::ui::NavigationController>(tab);
    // The tab must be a navigation controller whose first screen is the page controller; anything
    // else leaves pages null and ends the walk before a window is made.
    auto pages = navigation && !navigation->viewControllers().empty()
                     ? std::dynamic_pointer_cast<app::WeatherPageViewController>(navigation->viewControllers().front())
                     : nullptr;
    if (!pages) {
        std::cerr << "host: the weather tab is not in the storyboard\n";
        return false;
    }
    // The one-time hint would cover the symbol in the picture.
    pf::UserDefaults::standardUserDefaults().setBool(true, "didShowMapHint");
    // The day rows are the standard page's; the tab reads the look when it loads.
    HostEnvironment::useStandardLook();

    // Lives until print returns and so covers the whole walk, the wind screens included; window
    // and driver, declared later, are destroyed before it.
    const HeldClock clock;
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
    auto screen = std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, kScale, pf::EdgeInsets{20, 0, 0, 0});
    auto window = std::make_shared<pf::ui::Window>(screen);
    navigation->navigationBar().setBarTintColor(app::Colors::barTint());
    pf::TextAttributes title;
    title.foregroundColor = pf::Color::whiteColor();
    navigation->navigationBar().setTitleTextAttributes(title);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    pf::ui::testing::Driver driver(*window);
    settle(*window);
    // The place becomes the current one, as the favourites screen makes it: the tab shows its page
    // (at the end of the list when it is no favourite).
    app::DataStore::sharedManager().setSmartFavoriteActive(false);
    // The store gets a copy of its own, so location_, which is const, stays as the caller gave it.
    app::DataStore::sharedManager().setCityObject(std::make_shared<vbase::LocationResult>(*location_));
    settle(*window);
    auto* shown = pages->shownPage();
    // Compared by uid, not by pointer, because the store was given a copy.
    if (!shown || !shown->location() || shown->location()->uid() != location_->uid()) {
        std::cerr << "host: the weather tab does not show the place but "
                  << (shown && shown->location() ? shown->location()->name().value_or("?") : "no page") << "\n";
        // Takes the screens out of the window before leaving, as the other early exits below do
        // too.
        window->setRootViewController(nullptr);
        return false;
    }
    // Shares ownership, so the page outlives the pushes and pops to come. The cast is unchecked
    // and rests on the standard look set above, under which the tab's pages are of this type.
    auto page = std::static_pointer_cast<app::WeatherViewController>(shown->shared_from_this());

    out << "\n";
    bool written = true;
    if (page->tableView().numberOfRowsInSection(app::WeatherViewController::DaySection) == 0) {
        std::cerr << "host: the weather page has no day rows to open\n";
        window->setRootViewController(nullptr);
        return false;
    }
    // Tomorrow, when there is one, has all its hours still to come.
    const int days = page->tableView().numberOfRowsInSection(app::WeatherViewController::DaySection);
    // Rows count from 0: with 10 day rows the second one, row 1, is tapped; with a single day, row
    // 0.
    driver.selectRow({app::WeatherViewController::DaySection, days > 1 ? 1 : 0});
    settle(*window);
    // A plain pointer, good only while the day screen is on the navigation stack, that is until
    // the pop to the root below.
    auto* day = dynamic_cast<app::WeatherDayViewController*>(navigation->topViewController());
    if (!day || !day->tableView) {
        std::cerr << "host: a tap on a day row opened no day screen\n";
        window->setRootViewController(nullptr);
        return false;
    }
    written =
        write(pictures_, *window, std::filesystem::absolute(folder_ / kDayFile), HostTexts::text("Day screen"), out) &&
        written;
    // The call stands left of && so that it runs even when an earlier picture failed; the earlier
    // failure still keeps the result false.
    written = showDayPopup(*day, driver, *window, out) && written;
    // Taken only now, with the popup closed, and limited to visible rows, so the row tapped is one
    // on the screen.
    const auto rows = day->tableView->indexPathsForVisibleRows();
    if (rows.empty()) {
        std::cerr << "host: the day screen shows no hour rows\n";
        window->setRootViewController(nullptr);
        return false;
    }
    driver.selectRow(rows.front());
    settle(*window);
    const bool opened = dynamic_cast<app::WeatherHourDetailViewController*>(navigation->topViewController()) != nullptr;
    if (!opened) std::cerr << "host: a tap on an hour row opened no hour screen\n";
    // Without an hour screen no picture is written, but the walk goes on: the warning steps need
    // the page and the navigation, not this screen.
    written = opened &&
              write(pictures_, *window, std::filesystem::absolute(folder_ / kHourFile), HostTexts::text("Hour screen"),
                    out) &&
              written;
    written = showAlertDetail(*page, *navigation, driver, *window, out) && written;
    // Day, hour and warning screens may all be stacked here. The wind walk starts from the page
    // itself, whose title and rows it taps.
    navigation->popToRootViewController(false);
    settle(*window);
    written = WindScreensWalk(*navigation, *pages, driver, *window, folder_, pictures_).print(out) && written;
    // Runs after the wind walk has put the standard look back, so this picture shows the list in
    // that look.
    written = showFavourites(*pages, driver, *window, out) && written;
    window->setRootViewController(nullptr);
    // Lets work queued by the removal of the screens run while the window still exists.
    pf::RunLoop::main().runUntilIdle();
    return written;
}

}  // namespace host
