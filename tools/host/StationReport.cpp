/*
 * Drives the station account from sign-in to charts through the application's own screens and
 * prints what the steps left behind. print is the path: it removes an old account, signs in, waits
 * for the sync, loads one history, opens the charts and last logs in with a second client. A step
 * that does not reach its condition ends the run with false, so later steps can build on earlier
 * ones. The station service's request log is shared by the steps: printRequests empties it, so a
 * listing holds only the requests since the one before.
 */
#include "tools/host/StationReport.h"

#include <ostream>
#include <set>

#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/station/api/NAAPI.h"
#include "Veltrano/station/charts/NAChartsViewController.h"
#include "Veltrano/station/history/HistoryDataReceiver.h"
#include "Veltrano/station/history/HistoryDataReceiverDelegate.h"
#include "Veltrano/station/history/HistoryMeasures.h"
#include "Veltrano/station/login/NALoginViewController.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/testing/Driver.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/StationService.h"
#include "tools/host/HeldClock.h"
#include "tools/host/HostClock.h"
#include "tools/host/HostPhone.h"
#include "tools/host/HostTexts.h"
#include "tools/host/MainLoopWait.h"
#include "tools/host/PictureWriter.h"

namespace host {

namespace {

// The parameters a request carried, secrets shown only as masked.
std::string masked(const pf::Dictionary& parameters) {
    static const std::set<std::string> secrets{"access_token", "refresh_token", "password", "client_id", "client_secret"};
    std::string line;
    for (const auto& [name, value] : parameters) {
        // A value without a string form falls back to its description, so it still shows in the
        // line.
        std::string text = value.stringValue().value_or(value.description());
        // The whole value is replaced by a fixed mark, so not even its length shows: a password of
        // any size prints as "password=••••".
        if (secrets.contains(name)) text = "••••";
        line += (line.empty() ? "" : ", ") + name + "=" + text;
    }
    return line;
}

// Keeps the names of the notices it hears, in order.
class NoticeLog {
public:
    explicit NoticeLog(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // The observer holds this object's address, so the log has to stay where it was built;
            // in a copy, the notices would still go to the first one.
            tokens_.push_back(pf::NotificationCenter::defaultCenter().addObserver(name, nullptr, [this](const pf::Notification& n) {
                // A notice that carries a device is kept as its name, a blank and the identifier;
                // one without is kept as the name alone.
                const pf::Value* device = pf::find(n.userInfo, "deviceId");
                heard.push_back(n.name + (device ? " " + device->stringValue().value_or("") : ""));
            }));
        }
    }
    std::vector<std::string> heard;

private:
    // Declared after heard and therefore destroyed before it.
    std::vector<pf::NotificationToken> tokens_;
};

// Turns the receiver's callbacks into state that print can poll: done is empty until a history
// arrives, and its first value ends the wait.
class HistoryListener : public app::HistoryDataReceiverDelegate {
public:
    void historyDataWasUpdatedForDevice(const std::string&, const pf::Dictionary& history) override { done = history; }
    void historyDataUpdateFailedForDevice(const std::string& deviceId) override { failed.push_back(deviceId); }
    std::optional<pf::Dictionary> done;
    std::vector<std::string> failed;
};

void printHistory(std::ostream& out, const pf::Dictionary& history) {
    for (const char* group : {"indoor", "outdoor", "rainGauge", "windGauge"}) {
        const pf::Value* records = pf::find(history, group);
        // A group that is absent or is not an array is skipped without a line.
        if (!records || !records->array()) continue;
        for (const pf::Value& record : *records->array()) {
            const pf::Array* rows = record["measures"].array();
            long long gaps = 0;
            // A row whose dictionary has a single key counts as a gap. Of ten rows with three
            // such, the line says 7 rows, 3 gaps; a module without measures gives 0 and 0.
            for (const pf::Value& row : rows ? *rows : pf::Array{}) gaps += row.dictionary() && row.dictionary()->size() == 1;
            const long long count = rows ? static_cast<long long>(rows->size()) - gaps : 0;
            out << "    " << group << " " << record["name"].stringValue().value_or("?") << " ("
                << record["deviceId"].stringValue().value_or("?") << "): "
                << HostTexts::format("%@ rows, %@ gaps", count, gaps) << "\n";
        }
    }
}

}  // namespace

// Presents the login over an empty root controller, types the service's account into it and
// presses the button. Success needs three things in turn: the client has left the signing-in
// state, it is logged in, and the screen has gone away again.
bool StationReport::signInOnTheLoginScreen(std::ostream& out) const {
    auto& service = server_.stationService();
    auto& api = app::NAAPI::gUserAPI();
    app::NALoginViewController::registerNib();
    // The screens as the application dresses them.
    app::ShellAppearance::setupAppearance(nullptr);
    HostPhone phone(pictures_);
    auto root = std::make_shared<pf::ui::ViewController>();
    phone.show(root);
    app::NALoginViewController::presentOver(*root, false);
    phone.settle();
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(root->presentedViewController());
    // The login is expected as the first controller inside a navigation controller. If either cast
    // fails, the pointer is null and the method gives up before anything is touched.
    auto login = navigation ? std::dynamic_pointer_cast<app::NALoginViewController>(navigation->viewControllers().front()) : nullptr;
    if (!login) return false;
    pf::ui::testing::Driver driver(phone.window());
    // The touches move on a held clock; the sign-in runs on the real one.
    const HeldClock clock;
    // Typed as a person would, field by field.
    driver.tap(*login->emailEditItem());
    login->emailEditItem()->insertText(service.accountMail());
    driver.tap(*login->pwdEditItem());
    login->pwdEditItem()->insertText(service.accountPassword());
    const auto picture = out_ / "station-login.png";
    if (!phone.write(picture)) return false;
    out << "  " << HostTexts::format("Wrote %@", picture.string()) << "\n";
    driver.tap(*login->loginButton());
    // The button press was the last touch, so the clock can be let go before the wait for the
    // sign-in begins.
    clock.release();
    // Leaving kSigningIn only means that the attempt has ended, well or badly; isLoggedIn tells
    // the two apart.
    if (!MainLoopWait::until([&api] { return api.state() != app::NAAPI::kSigningIn; }, kLimitSeconds, "station sign-in") ||
        !api.isLoggedIn()) {
        return false;
    }
    // A success closes the screen: its slide runs on the host's clock run ahead.
    HostClock::letTimePass(1);
    return phone.waitFor([&root] { return !root->presentedViewController(); }, kLimitSeconds);
}

bool StationReport::showCharts(std::ostream& out, const std::string& deviceId) const {
    HostPhone phone(pictures_);
    auto charts = app::NAChartsViewController::initWithDeviceId(deviceId);
    auto navigation = std::make_shared<pf::ui::NavigationController>(charts);
    phone.show(navigation);
    // The history is stored and fresh: the screen shows it at once.
    if (!phone.waitFor([&] { return charts->dataReceiver()->requests().empty() && charts->lastHistoryData(); }, kLimitSeconds)) {
        return false;
    }
    // This also empties the request log, which the relaunch check at the end of print relies on.
    printRequests(out);
    const auto picture = out_ / "station.png";
    if (!phone.write(picture)) return false;
    out << "  " << HostTexts::format("Charts of %@: %@ charts, wrote %@", charts->navigationItem().title(),
                                     static_cast<long long>(charts->chartOrderArray().size()), picture.string())
        << "\n";
    const auto& sortButton = charts->navigationItem().rightBarButtonItems();
    if (sortButton.empty() || !sortButton.front()->performAction()) return false;
    // Two controllers on the stack are the charts and the screen that the button pushed on top of
    // them.
    if (!phone.waitFor([&] { return navigation->viewControllers().size() == 2; }, kLimitSeconds)) return false;
    const auto sorted = out_ / "station-sort.png";
    if (!phone.write(sorted)) return false;
    out << "  " << HostTexts::format("Wrote %@", sorted.string()) << "\n";
    navigation->popViewController(false);
    phone.settle();
    return true;
}

void StationReport::printRequests(std::ostream& out) const {
    auto& service = server_.stationService();
    for (const auto& request : service.requests())
        out << "    " << request.method << " " << request.path << " {" << masked(request.parameters) << "}\n";
    service.clearRequests();
}

bool StationReport::print(std::ostream& out) const {
    auto& service = server_.stationService();
    auto store = app::DataStore::current();
    if (!store) return false;
    out << "\n" << HostTexts::text("Weather stations") << "\n";
    auto& api = app::NAAPI::gUserAPI();
    // The old account goes before the notice log is built and the request log is cleared, so that
    // the sign-out's own traces appear in neither.
    if (api.hasAccountRelated()) {
        store->logoutNetatmoUser();
        out << "  " << HostTexts::text("Signed out the account an earlier run left") << "\n";
    }
    store->setNetatmoEnabled(true);
    // Has to listen before the sign-in, since a notice posted earlier would not be heard. It lives
    // until the end of the method, so its list also covers the history and the charts.
    NoticeLog notices{app::NAOAuthUser::kLoginDidSucceedNotification, app::NAOAuthUser::kLoginDidFailNotification,
                      app::NADataWasUpdatedNotification, app::NADataUpdateFailedNotification, app::OVFavoritesUpdated};
    service.clearRequests();
    if (!signInOnTheLoginScreen(out)) return false;
    out << "  " << HostTexts::format("Signed in as %@", service.accountMail()) << "\n";

    // The sign-in's success started the sync.
    auto& manager = app::NADeviceManager::sharedManager();
    // True once there is at least one station and each has a country. The empty list is turned
    // down first, because the loop would otherwise let it pass as complete.
    const auto located = [&store] {
        const pf::Array& stations = store->netatmoStations();
        if (stations.empty()) return false;
        for (const pf::Value& station : stations)
            if (station["country"].isNull()) return false;
        return true;
    };
    // The wait asks for both the end of the sync and the countries, so that the lines below do not
    // print a country as 0 merely because it came later.
    if (!MainLoopWait::until([&] { return !manager.isSyncing() && located(); }, kLimitSeconds, "station sync")) return false;
    printRequests(out);
    out << "  " << HostTexts::text("Stations:") << "\n";
    for (const pf::Value& station : store->netatmoStations()) {
        out << "    " << station["name"].stringValue().value_or("?") << " ("
            << station["deviceId"].stringValue().value_or("?") << ") "
            << HostTexts::format("uid %@, country %@, %@", station["uid"].integerValue().value_or(0),
                                 station["country"].integerValue().value_or(0), station["timezone"].stringValue().value_or("?"))
            << "\n";
    }

    const auto devices = app::NADeviceList::gDeviceList().deviceIdList();
    if (!devices || devices->empty()) return false;
    auto listener = std::make_shared<HistoryListener>();
    auto loader = app::HistoryDataReceiver::initWithDeviceId(devices->front());
    // The delegate is set before the load starts, so that an answer arriving at once is not
    // missed.
    loader->setDelegate(listener);
    loader->loadHistoryDataForDevice(devices->front());
    if (!MainLoopWait::until([&] { return listener->done.has_value(); }, kLimitSeconds, "station history")) return false;
    printRequests(out);
    out << "  " << HostTexts::format("History of %@:", app::NADeviceList::gDeviceList().nameForDevice(devices->front()).value_or("?"))
        << "\n";
    printHistory(out, *listener->done);
    if (!showCharts(out, devices->front())) return false;

    out << "  " << HostTexts::text("Notices:") << "\n";
    for (const std::string& notice : notices.heard) out << "    " << notice << "\n";

    // A relaunch: a client of its own over the same keychain.
    auto relaunched = app::NAAPI::create();
    relaunched->login();
    // showCharts left the request log empty after its listing, so an entry here was made later. A
    // login that had to ask the service therefore counts as not signed in, even if it succeeded.
    const bool signedIn = relaunched->isLoggedIn() && service.requests().empty();
    out << "  " << HostTexts::format("Relaunched: %@", signedIn ? HostTexts::text("signed in from the keychain, no request")
                                                                : HostTexts::text("not signed in"))
        << "\n";
    return signedIn;
}

}  // namespace host
