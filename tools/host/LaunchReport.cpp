#include "tools/host/LaunchReport.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/UserDefaults.h"
#include "tools/host/HeldClock.h"
#include "tools/host/MainLoopWait.h"
#include "Veltrano/wind/charts/screen/OVChartViewController.h"
#include "platform/ui/controller/NavigationController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/render/Snapshot.h"
#include "Veltrano/shell/push/PushPayload.h"
#include "Veltrano/shell/analytics/RunMode.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/NotificationSimulator.h"
#include "platform/services/TopicMessaging.h"
#include "platform/services/WatchSimulator.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/Gazetteer.h"
#include "tools/feed-server/SearchFeedGenerator.h"
#include "tools/host/HostClock.h"
#include "tools/host/HostEnvironment.h"
#include "tools/host/HostTexts.h"
#include "tools/host/LaunchStandIns.h"
#include "tools/host/RadarReport.h"
#include "tools/host/PictureWriter.h"

namespace host {

namespace {

using pf::ui::Application;

constexpr double kStepTimeout = 20;  // seconds of waiting for the feed server
constexpr const char* kOtherPlace = "Potsdam";

// Reads the mode back from the crash reporter's custom values, where it is kept under
// OVRunmodeMode; "-" stands for a value not set yet.
std::string runMode() {
    return pf::CrashReporter::shared().customValue(app::RunMode::OVRunmodeMode).value_or("-");
}

// Puts ", " before an item only once there is text, so {"a", "b"} gives "a, b"; an empty list
// gives "-" to keep the printed line readable.
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text.empty() ? "-" : text;
}

// The run mode as each life-cycle notice finds it, after the delegate set it.
class RunModeLog {
public:
    // The observers capture this, so the log must stay at one address for as long as they are
    // registered.
    RunModeLog() {
        for (const char* name : {pf::ApplicationDidBecomeActiveNotification, pf::ApplicationDidEnterBackgroundNotification,
                                 pf::ApplicationWillEnterForegroundNotification,
                                 pf::ApplicationWillTerminateNotification})
            tokens_.push_back(pf::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const pf::Notification&) { note(); }));
    }
    void note() {
        // Only a change is recorded: modes A, A, B, A in turn leave A, B, A.
        if (modes_.empty() || modes_.back() != runMode()) modes_.push_back(runMode());
    }
    const std::vector<std::string>& modes() const { return modes_; }

private:
    std::vector<std::string> modes_;
    // Declared after modes_, so the tokens are destroyed before the list that the observers write
    // to.
    std::vector<pf::NotificationToken> tokens_;
};

std::string fetchResultName(pf::ui::ApplicationDelegate::FetchResult result) {
    switch (result) {
        case pf::ui::ApplicationDelegate::FetchResult::NewData: return "new data";
        case pf::ui::ApplicationDelegate::FetchResult::NoData: return "no data";
        case pf::ui::ApplicationDelegate::FetchResult::Failed: return "failed";
    }
    return "?";
}

// Gives "name (uid)", such as "Potsdam (7)" for a uid of 7. A null location or one without a uid
// gives "-", and a missing name alone gives "?".
std::string placeLine(const vbase::LocationResult* location) {
    if (!location || !location->uid()) return "-";
    return pf::format("%@ (%@)", location->name().value_or("?"), std::to_string(location->uid()->integerValue()));
}

// Looks for the script's name anywhere in a request target, so the query that follows it does not
// matter. grantPushes polls this while it waits.
bool registeredAtServer(const tools::FeedServer& server) {
    const auto targets = server.requestTargets();
    return std::any_of(targets.begin(), targets.end(),
                       [](const std::string& target) { return target.find("setNotificationToken.php") != std::string::npos; });
}

// The script's steps share the application, the simulators and the gallery.
struct Run {
    // The references are borrowed from LaunchReport::print, whose locals and members outlive the
    // Run.
    tools::FeedServer& server;
    app::AppDelegate& shell;
    Application& application;
    PictureWriter& pictures;
    pf::ui::testing::Gallery gallery;
    std::ostream& out;
    // Steps only ever clear this, so one failure survives the successes after it and becomes the
    // result of print.
    bool ok = true;

    void write(const char* name) {
        // Work still queued, such as presenting an alert, has to run before the window is drawn.
        pf::RunLoop::main().runUntilIdle();
        if (const pf::Error error = gallery.write(*shell.window(), name)) {
            out << "  " << HostTexts::format("Picture %@ not written: %@", name, error.localizedDescription()) << "\n";
            ok = false;
            return;
        }
        out << "  " << HostTexts::format("Picture: %@", (gallery.folder() / (std::string(name) + ".png")).string()) << "\n";
    }
    // Takes down whatever the root controller presents, without animation, so that it does not
    // cover the next step's picture. Does nothing when nothing is presented.
    void closePresented() {
        if (auto* root = shell.rootViewController(); root && root->presentedViewController())
            root->dismissViewController(false);
        pf::RunLoop::main().runUntilIdle();
    }
    // The result tells whether the condition came about within kStepTimeout; steps that ignore it
    // print the state they find instead.
    bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, kStepTimeout); }
};

// Turns the main loop until the weather and warnings under way have come, lets the screens'
// animations end and lays out.
void settleTab(Run& run) {
    auto& loop = pf::RunLoop::main();
    // The downloads have to land before the layout rounds below, or the screens would be laid out
    // without their data.
    MainLoopWait::until([] { return vbase::WeatherService::sharedManager().pendingDownloadsCount() == 0; }, kStepTimeout,
                        "the weather feed");
    MainLoopWait::until([] { return vbase::OVAlertService::sharedManager().locationDownloadsInProcess().empty(); }, kStepTimeout,
                        "the warning feed");
    // Three rounds move the loop on by 0.6 each, 1.8 in all. Work that one round's layout queues
    // is run at the start of the next.
    for (int i = 0; i < 3; ++i) {
        loop.runUntilIdle();
        loop.advance(0.6);
        run.shell.window()->layoutIfNeeded();
    }
}

// Unlike Run::write, this takes a full file path and does not turn the loop first, so callers
// settle the screen beforehand.
void writePicture(Run& run, const std::filesystem::path& file) {
    if (const pf::Error error = run.pictures.writeSnapshot(*run.shell.window(), 2, file)) {
        run.out << "  " << HostTexts::format("Picture %@ not written: %@", file.string(), error.localizedDescription()) << "\n";
        run.ok = false;
        return;
    }
    run.out << "  " << HostTexts::format("Picture: %@", file.string()) << "\n";
}

// The weather tab as the application shows it: the place made current, as the favourites screen
// makes it, its page and title ("weather.png"), its warnings overlay ("weather-warnings.png") and
// a swipe to the next place, or back to the one before when it is the last ("weather-next.png").
void showWeatherTab(Run& run, const vbase::LocationResult& location, const std::filesystem::path& folder) {
    // Goes from the first tab to its navigation controller and on to the page controller at its
    // root. A missing tab, an empty stack or another type of controller ends in a null pages.
    auto* tabs = run.shell.tabBarController().get();
    auto* navigation = tabs && !tabs->viewControllers().empty()
                           ? dynamic_cast<pf::ui::NavigationController*>(tabs->viewControllers().front().get())
                           : nullptr;
    auto* pages = navigation && !navigation->viewControllers().empty()
                      ? dynamic_cast<app::WeatherPageViewController*>(navigation->viewControllers().front().get())
                      : nullptr;
    // A page controller implies that tabs and navigation were found too, so the code below uses
    // all three without further checks.
    if (!pages) {
        run.out << "  " << HostTexts::text("Weather tab: no page view") << "\n";
        run.ok = false;
        return;
    }
    tabs->setSelectedIndex(0);
    // Screens pushed on top of the pages would otherwise be what the picture shows.
    navigation->popToRootViewController(false);
    // The one-time hint would cover the symbol in the picture.
    pf::UserDefaults::standardUserDefaults().setBool(true, "didShowMapHint");
    // Stays in place until the function returns, early returns included, so all three pictures are
    // taken under it.
    const HeldClock clock;
    // Downloads already under way finish here, so that the second settling waits for those of the
    // new place.
    settleTab(run);
    auto& store = *run.shell.dataStore();
    store.setSmartFavoriteActive(false);
    // The store gets a copy of its own, as the caller keeps the location and passes it on to later
    // steps.
    store.setCityObject(std::make_shared<vbase::LocationResult>(location));
    settleTab(run);
    const auto* shown = pages->shownPage();
    // Checked before any picture is written, so that weather.png cannot show a different place
    // from the one asked for.
    if (!shown || !shown->location() || shown->location()->uid() != location.uid()) {
        run.out << "  " << HostTexts::text("Weather tab: the place is not shown") << "\n";
        run.ok = false;
        return;
    }
    writePicture(run, std::filesystem::absolute(folder / LaunchReport::kWeatherFile));
    pages->alertButtonAction();
    settleTab(run);
    // A missing overlay fails the run but does not end the step: the swipe below needs only the
    // pages.
    if (pages->alertsShowing()) {
        writePicture(run, std::filesystem::absolute(folder / LaunchReport::kWarningsFile));
    } else {
        run.out << "  " << HostTexts::text("Weather tab: no warnings overlay") << "\n";
        run.ok = false;
    }
    // Closed without animation, so the overlay is gone before the swipe and stays out of the third
    // picture.
    pages->hideAlertList(false);
    using Direction = pf::ui::PageViewController::NavigationDirection;
    // The backward swipe is tried only when the forward one is refused. With a single place both
    // are refused, and the step ends with two pictures written.
    if (!pages->swipe(Direction::Forward) && !pages->swipe(Direction::Reverse)) {
        run.out << "  " << HostTexts::text("Weather tab: no other place to swipe to") << "\n";
        run.ok = false;
        return;
    }
    settleTab(run);
    // Read again because the swipe changes the page shown; without a page the line prints "-".
    const auto* next = pages->shownPage();
    run.out << "  " << HostTexts::format("Weather tab after a swipe: %@", placeLine(next ? next->location().get() : nullptr)) << "\n";
    writePicture(run, std::filesystem::absolute(folder / LaunchReport::kNextFile));
}

// The graphs tab with the place the weather page handed it: its days and rows, and its picture.
void showCharts(Run& run, const std::filesystem::path& folder) {
    auto* tabs = run.shell.tabBarController().get();
    // With fewer than two tabs there is no graphs tab to show; the step ends without a line and
    // leaves ok as it was.
    if (!tabs || tabs->viewControllers().size() < 2) return;
    // The tab is selected and laid out before the chart is looked up, as its place, days and row
    // tops are read from the screen right after.
    tabs->setSelectedIndex(1);
    pf::RunLoop::main().runUntilIdle();
    run.shell.window()->layoutIfNeeded();
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(tabs->viewControllers()[1].get());
    auto* chart = navigation && !navigation->viewControllers().empty()
                      ? dynamic_cast<app::OVChartViewController*>(navigation->viewControllers().front().get())
                      : nullptr;
    if (!chart || !chart->currentLocation()) {
        run.out << "  " << HostTexts::text("Graphs: no chart of a place") << "\n";
        run.ok = false;
        // Goes back to the weather tab on this path as well, so the next step starts from the same
        // tab either way.
        tabs->setSelectedIndex(0);
        return;
    }
    run.out << "  " << HostTexts::format("Graphs: %@, %@ days", chart->currentLocation()->name().value_or("?"),
                                         std::to_string(chart->dayData().size()))
            << "\n";
    // The cast drops the fraction, so a top of 128.9 is printed as 128.
    for (const auto& [row, top] : chart->rowTops())
        run.out << "  " << HostTexts::format("Graphs row: %@ at %@", row, std::to_string(static_cast<int>(top))) << "\n";
    const auto file = std::filesystem::absolute(folder / "charts.png");
    // The first drawing starts the charts below the screen on a worker; the second shows them.
    if (pf::ui::snapshot(*run.shell.window(), 2))
        run.waitFor([chart] { return chart->backgroundRenderingsLanded(); });
    writePicture(run, file);
    tabs->setSelectedIndex(0);
    pf::RunLoop::main().runUntilIdle();
}

void grantPushes(Run& run, pf::NotificationSimulator& notifications) {
    // The topics earlier sections subscribed stay in the list; this registration's follow them.
    const std::size_t earlier = pf::TopicMessaging::messaging().subscriptions().size();
    // Answered only when a prompt is up, since the permission may have been settled before.
    if (notifications.pendingAuthorizationPrompt()) notifications.answerAuthorizationPrompt(true);
    // The device token answers a registration, so the application has to have asked for one first.
    run.waitFor([&] { return run.application.pendingRemoteRegistrations() > 0; });
    run.application.deliverDeviceToken(pf::Data{0x00, 0x0F, 0xA5, 0xFF, 0x12, 0x34, 0x56, 0x78});
    const bool registered = run.waitFor([&] { return registeredAtServer(run.server); });
    const auto topics = pf::TopicMessaging::messaging().subscriptions();
    // Skips the topics counted at the start: with 2 earlier and 5 now, the last three are printed.
    // The min keeps the range valid if the list has shrunk: with 5 earlier and 3 now it starts at
    // the end and prints "-".
    run.out << "  " << HostTexts::format("Topics: %@", joined({topics.begin() + static_cast<std::ptrdiff_t>(std::min(earlier, topics.size())), topics.end()}))
            << "\n";
    for (const auto& target : run.server.requestTargets())
        if (target.find("setNotificationToken.php") != std::string::npos)
            run.out << "  " << HostTexts::format("Token registration at the feed server: %@", target) << "\n";
    if (!registered) {
        run.out << "  " << HostTexts::text("Token registration: none reached the feed server") << "\n";
        run.ok = false;
    }
}

void backgroundTwice(Run& run) {
    for (int round = 0; round < 2; ++round) {
        run.application.enterBackground();
        pf::RunLoop::main().runUntilIdle();
        // The task names are read while the application is still in the background, after the loop
        // has run idle, so what is listed did not finish by itself in that time. Rounds 0 and 1
        // are printed as 1 and 2.
        run.out << "  " << HostTexts::format("Background %@: maintenance tasks still running: %@", round + 1,
                                             joined(run.application.runningBackgroundTaskNames()))
                << "\n";
        run.application.enterForeground();
        run.application.becomeActive();
        pf::RunLoop::main().runUntilIdle();
    }
}

void fetchInBackground(Run& run) {
    run.application.enterBackground();
    // Stays empty until the delegate answers, which tells a missing answer from a fetch that
    // reports a failure. A missing answer is printed but does not clear ok.
    std::optional<pf::ui::ApplicationDelegate::FetchResult> result;
    run.application.performBackgroundFetch([&](pf::ui::ApplicationDelegate::FetchResult answer) { result = answer; });
    run.waitFor([&] { return result.has_value(); });
    run.out << "  " << HostTexts::format("Background fetch: %@", result ? fetchResultName(*result) : "no answer") << "\n";
    // Brings the application back to the front, as the links and the watch requests that follow
    // are meant for one in use.
    run.application.enterForeground();
    run.application.becomeActive();
    pf::RunLoop::main().runUntilIdle();
}

// The location must have a uid, which is dereferenced to build the second web link.
void openLinks(Run& run, const vbase::LocationResult& location) {
    auto* tabs = run.shell.tabBarController().get();
    // Starts from the third tab, so the index printed after the widget link shows whether the link
    // changed the tab.
    if (tabs) tabs->setSelectedIndex(2);
    for (const char* scheme : {"veltrano", "veltranofree"}) run.application.registerURLScheme(scheme);
    run.application.openURL(*pf::URL::parse("veltranofree://widget"));
    pf::RunLoop::main().runUntilIdle();
    run.out << "  " << HostTexts::format("Widget link: tab %@", tabs ? std::to_string(tabs->selectedIndex()) : "-") << "\n";
    // A link to another place, then one back to the chosen place.
    const auto other = tools::SearchFeedGenerator::byName(kOtherPlace);
    // When the gazetteer has no such place the uid is 0, and the first link asks for city=0.
    const std::int64_t otherUid = other.empty() ? 0 : other.front()->uid;
    for (const std::int64_t uid : {otherUid, location.uid()->integerValue()}) {
        const std::string web = "https://www.veltrano.example/weather/?city=" + std::to_string(uid);
        // Web links are handed straight to the delegate, while the widget link above goes through
        // the application and its registered schemes.
        run.shell.openURL(run.application, *pf::URL::parse(web), {});
        // The place changes only after a lookup, so the loop turns until the store holds the uid
        // from the link. The line below prints the store's place whether or not that happened.
        run.waitFor([&] {
            auto current = run.shell.dataStore()->cityObject();
            return current && current->uid() && current->uid()->integerValue() == uid;
        });
        run.out << "  " << HostTexts::format("Web link %@: current location %@", web,
                                             placeLine(run.shell.dataStore()->cityObject().get()))
                << "\n";
    }
}

void askFromTheWatch(Run& run, pf::WatchSimulator& watch, const vbase::LocationResult& location) {
    const pf::Dictionary requests[] = {
        {{"action", pf::Value("getCurrentLocation")}},
        {{"action", pf::Value("getMap")}, {"location", pf::Value(location.asDict())}, {"size", pf::Value("{0, 0}")}}};
    for (const auto& request : requests) {
        std::optional<pf::Dictionary> reply;
        // The reply may be delivered on another thread, so the handler, the polling condition and
        // the printing below all take this lock.
        std::mutex mutex;
        watch.sendMessage(
            request,
            [&](pf::Dictionary answer) {
                std::lock_guard lock(mutex);
                reply = std::move(answer);
            },
            [](pf::Error) {}, kStepTimeout);
        // The error handler does nothing, so a failed message shows up as this wait running out
        // and is printed as "no reply".
        run.waitFor([&] {
            std::lock_guard lock(mutex);
            return reply.has_value();
        });
        std::lock_guard lock(mutex);
        // Lists the reply's keys, with a size for values that are data: a key "image" holding 2048
        // bytes becomes "image (2048 bytes)". A reply without keys prints "empty reply".
        std::string keys;
        if (reply)
            for (const auto& [key, value] : *reply)
                keys += (keys.empty() ? "" : ", ") + key +
                        (value.data() ? " (" + std::to_string(value.data()->size()) + " bytes)" : "");
        run.out << "  " << HostTexts::format("Watch %@: %@", request.at("action").stringValue().value_or("?"),
                                             reply ? (keys.empty() ? "empty reply" : keys) : "no reply")
                << "\n";
    }
}

// Expects the server's clock to be skewed before print is called, since the check belongs to the
// launch itself.
void showClockAlert(Run& run) {
    const bool warned = run.waitFor([&] {
        auto* root = run.shell.rootViewController();
        // The cast gives null both when nothing is presented and when it is some other screen, so
        // only an alert ends the wait.
        return root && dynamic_cast<pf::ui::AlertController*>(root->presentedViewController()) != nullptr;
    });
    // Lifted before the result is looked at, so that the early return leaves no skew behind
    // either.
    run.server.setClockSkew(std::nullopt);
    if (!warned) {
        run.out << "  " << HostTexts::text("Clock check: no alert for a server clock that runs ahead") << "\n";
        run.ok = false;
        return;
    }
    run.write("shell-clock-alert");
    run.closePresented();
}

// Calls the delegate's failure handler directly with the error for a missing connection, so no
// search has to be sent and the server can stay up.
void showAlerts(Run& run) {
    // A search while the device is offline.
    run.shell.downloadFailedForService(
        *run.shell.geoService(),
        pf::Error("NSURLErrorDomain", -1009,
                  {{pf::Error::kLocalizedDescriptionKey, pf::Value(HostTexts::text("The Internet connection appears to be offline."))}}));
    run.write("shell-search-failed");
    run.closePresented();
}

void pushInUse(Run& run) {
    // Pushes in the first seconds after an activation open their page at once; this one comes
    // after them, the host's clock run past the quiet period rather than waiting it out.
    const double quiet = app::PushPayload::kQuietAfterActivation + 0.5;
    const pf::Date since = run.shell.latestActivation().value_or(pf::Date(0));
    // Only the rest of the period is let pass: with a quiet period of 2 seconds the target is 2.5,
    // and if 1 second has gone by since the activation, 1.5 more are added.
    HostClock::letTimePass(quiet - pf::Environment::current().clock().now().timeIntervalSinceDate(since));
    // The popup part carries a title and link of its own beside the standard aps alert.
    run.application.receiveRemoteNotification(
        {{"aps", pf::Value(pf::Dictionary{{"alert", pf::Value("Storm ahead")}})},
         {"popup", pf::Value(pf::Dictionary{{"title", pf::Value(HostTexts::text("Storm ahead: the warnings of your place"))},
                                            {"link", pf::Value("https://www.veltrano.example/warnings")}})}});
    pf::RunLoop::main().runUntilIdle();
    run.write("shell-push-information");
    run.closePresented();
}

}  // namespace

// The server and the picture writer are kept by reference and must outlive the report. The
// location must not be null, as print dereferences it.
LaunchReport::LaunchReport(tools::FeedServer& server, std::filesystem::path out,
                           std::shared_ptr<const vbase::LocationResult> location, PictureWriter& pictures)
    : server_(server), out_(std::move(out)), location_(std::move(location)), pictures_(pictures) {}

bool LaunchReport::print(std::ostream& out) const {
    out << "\n" << HostTexts::text("Application launch") << "\n";
    // Registered before the launch, which builds its tabs from these storyboards.
    registerShellStoryboards();
    // Its weather tab shows the standard look's pages, which the tab reads when it loads.
    HostEnvironment::useStandardLook();
    // The watch is made reachable before the launch, so the application finds it in that state
    // from the start. Both simulators live until print returns.
    pf::WatchSimulator watch;
    watch.setSupported(true);
    watch.setPaired(true);
    watch.setWatchAppInstalled(true);
    watch.setReachable(true);
    pf::NotificationSimulator notifications;

    app::AppSettings settings = app::AppSettings::fromBundle();
    // All five hosts point at the feed server, so that requests built from these settings go
    // there.
    for (auto* host : {&settings.contentHost, &settings.warningHost, &settings.weatherHost, &settings.locationIDHost,
                       &settings.mapHost})
        *host = server_.baseURL();
    auto log = std::make_shared<std::vector<std::string>>();
    RunModeLog modes;
    auto neighbours = launchStandIns(log, [&modes] { modes.note(); });
    // The store the earlier sections started.
    neighbours.store = [] { return app::DataStore::sharedPointer(); };
    auto shell = std::make_shared<app::AppDelegate>(settings, neighbours);
    auto& application = Application::shared();
    application.setDelegate(shell);

    // The feed server's clock runs ahead: the launch's featured configuration says so, and the
    // delegate warns. The skew is lifted once shown, since later activations ask again.
    application.launch({"Veltrano"});
    pf::RunLoop::main().runUntilIdle();
    for (const auto& line : *log) out << "  " << HostTexts::format("Launch: %@", line) << "\n";
    log->clear();

    // The values follow the order of Run's fields; ok is left out and starts as true.
    Run run{server_, *shell, application, pictures_, pictures_.gallery(std::filesystem::absolute(out_ / kGallery)),
            out};
    // Comes first because the alert lies over the tabs, and the pictures that follow need them
    // uncovered.
    showClockAlert(run);
    run.write("shell-launched-tabs");
    showCharts(run, out_);
    showWeatherTab(run, *location_, out_);
    grantPushes(run, notifications);
    backgroundTwice(run);
    fetchInBackground(run);
    openLinks(run, *location_);
    askFromTheWatch(run, watch, *location_);
    for (const auto& line : *log) out << "  " << HostTexts::format("Stand-in: %@", line) << "\n";
    showAlerts(run);
    pushInUse(run);
    // Terminated before the modes are printed, so that the mode noted at termination is in the
    // list.
    application.terminate();
    pf::RunLoop::main().runUntilIdle();

    out << "  " << HostTexts::format("Run modes: %@", joined(modes.modes())) << "\n";
    std::vector<std::string> events;
    for (const auto& event : pf::AnalyticsSink::shared().events()) events.push_back(event.name);
    out << "  " << HostTexts::format("Analytics events: %@", joined(events)) << "\n";
    // The shared application outlives this function, so it must not keep the delegate that is
    // released on return.
    application.setDelegate(nullptr);
    return run.ok;
}

}  // namespace host
