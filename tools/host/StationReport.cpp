#include "tools/host/StationReport.h"

#include <ostream>
#include <set>

#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/station/api/NAAPI.h"
#include "Veltrano/station/history/HistoryDataReceiver.h"
#include "Veltrano/station/history/HistoryDataReceiverDelegate.h"
#include "Veltrano/station/history/HistoryMeasures.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/StationService.h"
#include "tools/host/HostTexts.h"
#include "tools/host/MainLoopWait.h"

namespace host {

namespace {

// The parameters a request carried, secrets shown only as masked.
std::string masked(const pf::Dictionary& parameters) {
    static const std::set<std::string> secrets{"access_token", "refresh_token", "password", "client_id", "client_secret"};
    std::string line;
    for (const auto& [name, value] : parameters) {
        std::string text = value.stringValue().value_or(value.description());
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
            tokens_.push_back(pf::NotificationCenter::defaultCenter().addObserver(name, nullptr, [this](const pf::Notification& n) {
                const pf::Value* device = pf::find(n.userInfo, "deviceId");
                heard.push_back(n.name + (device ? " " + device->stringValue().value_or("") : ""));
            }));
        }
    }
    std::vector<std::string> heard;

private:
    std::vector<pf::NotificationToken> tokens_;
};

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
        if (!records || !records->array()) continue;
        for (const pf::Value& record : *records->array()) {
            const pf::Array* rows = record["measures"].array();
            long long gaps = 0;
            for (const pf::Value& row : rows ? *rows : pf::Array{}) gaps += row.dictionary() && row.dictionary()->size() == 1;
            const long long count = rows ? static_cast<long long>(rows->size()) - gaps : 0;
            out << "    " << group << " " << record["name"].stringValue().value_or("?") << " ("
                << record["deviceId"].stringValue().value_or("?") << "): "
                << HostTexts::format("%@ rows, %@ gaps", count, gaps) << "\n";
        }
    }
}

}  // namespace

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
    if (api.hasAccountRelated()) {
        store->logoutNetatmoUser();
        out << "  " << HostTexts::text("Signed out the account an earlier run left") << "\n";
    }
    store->setNetatmoEnabled(true);
    NoticeLog notices{app::NAOAuthUser::kLoginDidSucceedNotification, app::NAOAuthUser::kLoginDidFailNotification,
                      app::NADataWasUpdatedNotification, app::NADataUpdateFailedNotification, app::OVFavoritesUpdated};
    service.clearRequests();
    api.loginWithId(service.accountMail(), service.accountPassword());
    if (!MainLoopWait::until([&api] { return api.state() != app::NAAPI::kSigningIn; }, kLimitSeconds, "station sign-in") ||
        !api.isLoggedIn()) {
        return false;
    }
    out << "  " << HostTexts::format("Signed in as %@", service.accountMail()) << "\n";

    auto& manager = app::NADeviceManager::sharedManager();
    manager.sync();
    const auto located = [&store] {
        const pf::Array& stations = store->netatmoStations();
        if (stations.empty()) return false;
        for (const pf::Value& station : stations)
            if (station["country"].isNull()) return false;
        return true;
    };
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
    loader->setDelegate(listener);
    loader->loadHistoryDataForDevice(devices->front());
    if (!MainLoopWait::until([&] { return listener->done.has_value(); }, kLimitSeconds, "station history")) return false;
    printRequests(out);
    out << "  " << HostTexts::format("History of %@:", app::NADeviceList::gDeviceList().nameForDevice(devices->front()).value_or("?"))
        << "\n";
    printHistory(out, *listener->done);

    out << "  " << HostTexts::text("Notices:") << "\n";
    for (const std::string& notice : notices.heard) out << "    " << notice << "\n";

    // A relaunch: a client of its own over the same keychain.
    auto relaunched = app::NAAPI::create();
    relaunched->login();
    const bool signedIn = relaunched->isLoggedIn() && service.requests().empty();
    out << "  " << HostTexts::format("Relaunched: %@", signedIn ? HostTexts::text("signed in from the keychain, no request")
                                                                : HostTexts::text("not signed in"))
        << "\n";
    return signedIn;
}

}  // namespace host
