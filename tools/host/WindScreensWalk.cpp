/*
 * Walks the wind look on a weather tab that is already on screen, using the window, driver and
 * navigation it is given. The look is switched on through the settings screen, then the page, a
 * day with its popup and the favourites are pictured, and at the end the standard look is put
 * back. The steps share the navigation stack, and the settings and day steps pop to the root when
 * done, because the next one starts from the page the tab shows.
 */
#include "tools/host/WindScreensWalk.h"

#include <iostream>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/favourites/list/OVFavoritesViewController.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "Veltrano/wind/day/WindDayDetailView.h"
#include "Veltrano/wind/day/WindDayViewController.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "Veltrano/wind/page/WindThemeLocationViewController.h"
#include "Veltrano/wind/settings/WindMinMaxSlider.h"
#include "Veltrano/wind/settings/WindThemeSettingsTableViewController.h"
#include "Veltrano/wind/settings/WindThresholdsSettingsCellView.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/view/Window.h"
#include "tools/host/HostEnvironment.h"
#include "tools/host/HostTexts.h"
#include "tools/host/MainLoopWait.h"
#include "tools/host/PictureWriter.h"

namespace host {
namespace {

using app::WindThemeSettingsTableViewController;

constexpr double kWait = 30;

}  // namespace

void WindScreensWalk::settle() const {
    auto& loop = pf::RunLoop::main();
    // Waits for forecasts only, then gives the loop three rounds of 0.6 s, so that work queued by
    // one round is done and laid out in the next.
    MainLoopWait::until([] { return vbase::WeatherService::sharedManager().pendingDownloadsCount() == 0; }, kWait, "the weather feed");
    for (int i = 0; i < 3; ++i) {
        loop.runUntilIdle();
        loop.advance(0.6);
        window_.layoutIfNeeded();
    }
}

// Takes the untranslated text in what and looks it up itself, for the error as well as for the
// report line, so callers pass the plain key.
bool WindScreensWalk::write(const char* file, const char* what, std::ostream& out) const {
    const auto path = std::filesystem::absolute(folder_ / file);
    if (const pf::Error error = pictures_.writeSnapshot(window_, 2, path)) {
        std::cerr << "host: the " << HostTexts::text(what) << " could not be written: " << error.description() << "\n";
        return false;
    }
    out << HostTexts::format("%@: %@", HostTexts::text(what), path.string()) << "\n";
    return true;
}

// The settings tree's wind screen over the weather tab: its switch turns the look on, a drag
// moves the lower end of the range.
bool WindScreensWalk::switchOnAndDrag(std::ostream& out) const {
    // Has to precede the lookup of the "settings" storyboard, which relies on it.
    app::AppComposition::registerSettings();
    auto board = pf::ui::Storyboard::named("settings");
    auto settings = board ? board->instantiate<WindThemeSettingsTableViewController>(WindThemeSettingsTableViewController::kIdentifier)
                          : nullptr;
    if (!settings) {
        std::cerr << "host: the settings tree has no wind settings\n";
        return false;
    }
    navigation_.pushViewController(settings, false);
    settle();
    // The switch is the accessory of the very first row; row stays in scope as long as the plain
    // pointer taken from it is used.
    auto row = settings->tableView().cellForRowAtIndexPath(pf::ui::IndexPath::forRow(0, 0));
    auto* control = row ? dynamic_cast<pf::ui::Switch*>(row->accessoryView().get()) : nullptr;
    if (!control) {
        std::cerr << "host: the wind settings show no switch\n";
        return false;
    }
    // A tap flips the switch, so one that is already on is left alone; tapping it would turn the
    // look off.
    if (!control->isOn()) driver_.tap(*control);
    pf::RunLoop::main().advance(0.4);
    settle();
    // Read back from the user defaults, so the line reports the look that was stored, not the
    // position of the switch.
    const auto look = pf::UserDefaults::standardUserDefaults().stringForKey(app::keys::kLastTheme);
    out << HostTexts::format("Look after the switch: %@", look.value_or("-")) << "\n";
    bool written = write(kSettingsFile, "Wind settings", out);

    // Asked for only after the switch has been turned on and the screen has settled.
    auto* thresholds = settings->thresholdsCell();
    if (!thresholds) {
        std::cerr << "host: the wind settings show no range row\n";
        return false;
    }
    auto& slider = thresholds->slider();
    // The driver works in window points, hence the conversion to the null view, from the middle of
    // the thumb.
    const pf::Rect thumb = slider.minSlider().convertRectToView(slider.minSlider().bounds(), nullptr);
    const pf::Point from{thumb.x + thumb.width / 2, thumb.y + thumb.height / 2};
    // 40 points to the right at the same height: a thumb at {50, 300, 30, 30} is dragged from (65,
    // 315) to (105, 315).
    driver_.drag(from, {from.x + 40, from.y});
    settle();
    // Taken from the helpers rather than from the slider, so the line shows the range the wind
    // look works with after the drag.
    out << HostTexts::format("Wind range after dragging the lower thumb: %@ to %@ kn",
                             pf::format("%0.1f", app::WindThemeHelpers::thresholdMin()),
                             pf::format("%0.1f", app::WindThemeHelpers::thresholdMax()))
        << "\n";
    navigation_.popToRootViewController(false);
    settle();
    return written;
}

// Tomorrow's row of the wind page opens its day; a tap on the daytime column its popup.
bool WindScreensWalk::showDay(std::ostream& out) const {
    auto* page = dynamic_cast<app::WindThemeLocationViewController*>(pages_.shownPage());
    // Row 1 is the one opened, so at least two day rows are needed; a page of another type means
    // that the tab is not in the wind look.
    if (!page || page->tableView().numberOfRowsInSection(app::WindThemeLocationViewController::WindDaySection) < 2) {
        std::cerr << "host: the wind page has no day rows to open\n";
        return false;
    }
    const pf::ui::IndexPath tomorrow{app::WindThemeLocationViewController::WindDaySection, 1};
    // Brings the row into view before it is selected, as it may lie below the visible part of the
    // page.
    page->tableView().scrollToRowAtIndexPath(tomorrow, pf::ui::TableView::ScrollPosition::Middle, false);
    settle();
    driver_.selectRow(tomorrow);
    settle();
    auto* day = dynamic_cast<app::WindDayViewController*>(navigation_.topViewController());
    if (!day || !day->dayDetailView) {
        std::cerr << "host: a tap on a wind day row opened no wind day screen\n";
        return false;
    }
    // The arrows' swing ends after 23.25 s.
    pf::RunLoop::main().advance(24);
    window_.layoutIfNeeded();
    bool written = write(kDayFile, "Wind day screen", out);
    const pf::Rect column = day->dayDetailView->containerDay().frame();
    // Across, the tap meets the middle of the column; down, it is a fixed 60 points into the
    // detail view.
    driver_.tap(day->dayDetailView->convertPointToView({column.x + column.width / 2, 60}, nullptr));
    // The arrows swing in the popup as well, so they get the same 24 s to come to rest before the
    // picture.
    pf::RunLoop::main().advance(24);
    window_.layoutIfNeeded();
    // Visibility is tested first, so no file is written under the popup's name when the tap opened
    // nothing; the pop below happens either way.
    written = day->detailVisible() && write(kPopupFile, "Wind day popup", out) && written;
    navigation_.popToRootViewController(false);
    settle();
    return written;
}

// The page's title opens the favourites, whose rows are the wind look's.
bool WindScreensWalk::showFavourites(std::ostream& out) const {
    // The list takes its kinds of row from here, so this must be done before the title is tapped.
    app::FavouritesScreens::registerInterface(app::DataStore::sharedManager().context().settings, {app::WindThemeFavoriteCell::favouritesRow()});
    const auto& title = pages_.navigationItem().titleView();
    if (!title) return false;
    driver_.tap(*title);
    settle();
    auto* wrapper = dynamic_cast<pf::ui::NavigationController*>(pages_.presentedViewController());
    auto* list = wrapper && !wrapper->viewControllers().empty()
                     ? dynamic_cast<app::OVFavoritesViewController*>(wrapper->viewControllers().front().get())
                     : nullptr;
    if (!list) {
        std::cerr << "host: the title opened no favourites list\n";
        return false;
    }
    settle();
    int windRows = 0;
    // Each cast that succeeds adds 1. Only visible cells are looked at, so the number printed is
    // that of the rows in the picture, not of all favourites.
    for (const auto& cell : list->tableView().visibleCells()) windRows += dynamic_cast<app::WindThemeFavoriteCell*>(cell.get()) != nullptr;
    out << HostTexts::format("Wind favourites rows: %@", static_cast<std::int64_t>(windRows)) << "\n";
    // Without a wind row the list is in another look, and no picture is written.
    const bool written = windRows > 0 && write(kFavouritesFile, "Wind favourites", out);
    pages_.dismissViewController(false);
    settle();
    return written;
}

// Tells the screens shown that the look changed, and lets them follow.
void WindScreensWalk::lookChanged() const {
    // The look itself must be stored before this is called; the notice carries no value, and the
    // screens get their time to follow in settle.
    pf::NotificationCenter::defaultCenter().post(app::ThemeChangedNotification, nullptr, {});
    settle();
}

bool WindScreensWalk::print(std::ostream& out) const {
    // The switch is tapped from the standard look, whatever an earlier run ended in.
    if (HostEnvironment::useStandardLook()) lookChanged();
    bool written = switchOnAndDrag(out);
    // Asked after the switch, since turning the look on replaces the kind of page the tab shows.
    const bool wind = dynamic_cast<app::WindThemeLocationViewController*>(pages_.shownPage()) != nullptr;
    if (!wind) std::cerr << "host: the weather tab shows no wind page in the wind look\n";
    pf::RunLoop::main().advance(24);
    window_.layoutIfNeeded();
    // With no wind page, wind stops this and the next two steps before they start; otherwise each
    // of them runs even after an earlier failure, which stays in the result.
    written = wind && write(kPageFile, "Wind page", out) && written;
    written = wind && showDay(out) && written;
    written = wind && showFavourites(out) && written;
    // Reached on every path through this method, so the steps that follow find the standard look
    // again, with the screens told of it at once.
    HostEnvironment::useStandardLook();
    lookChanged();
    out << HostTexts::format("Look put back: %@", pf::UserDefaults::standardUserDefaults().stringForKey(app::keys::kLastTheme).value_or("-"))
        << "\n";
    return written;
}

}  // namespace host
