#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/ShellContext.h"
#include "Veltrano/station/api/NAAPI.h"
#include "Veltrano/station/api/NAAPIRequestDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/StationService.h"

namespace stationtest {

// 2024-03-20 09:00 UTC (10:00 in Potsdam).
inline constexpr double kMarch20 = 1710925200;

// A sandbox on the virtual clock with the feed server (its station service and fixture
// account), and a central store whose settings name the server as the station API with the
// service's client identifier and secret.
class StationWorld {
public:
    explicit StationWorld(double now = kMarch20) {
        env.clock().set(pf::Date(now));
        makeStore();
    }
    ~StationWorld() { settle(); }

    tools::StationService& service() { return server.stationService(); }
    std::string apiHost() const { return server.baseURL() + "/"; }

    app::ShellContext context() const {
        app::ShellContext context;
        context.settings.weatherHost = server.baseURL();
        context.settings.locationIDHost = server.baseURL();
        context.settings.stationAPIHost = apiHost();
        context.settings.stationClientID = server.stationService().clientID();
        context.settings.stationClientSecret = server.stationService().clientSecret();
        return context;
    }
    // A store of its own over the same files (as a relaunch makes), its settings edited.
    void makeStore(const std::function<void(app::AppSettings&)>& edit = {}) {
        auto made = context();
        if (edit) edit(made.settings);
        store = app::DataStore::create(std::move(made));
    }

    // Runs the main loop until `done` or until nothing is left to wait for.
    static bool runUntil(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done); }
    // Lets running requests end.
    void settle() {
        auto& api = app::NAAPI::gUserAPI();
        runUntil([&api] { return api.onGoingOperations().empty() && api.state() != app::NAAPI::kSigningIn; });
        pf::RunLoop::main().runUntilIdle();
    }

    // Signs in with the fixture account's e-mail and password; whether it succeeded.
    bool signIn(app::NAAPI& api = app::NAAPI::gUserAPI()) {
        api.loginWithId(service().accountMail(), service().accountPassword());
        runUntil([&api] { return api.state() != app::NAAPI::kSigningIn; });
        return api.isLoggedIn();
    }

    // The paths the service was asked for, in order.
    std::vector<std::string> paths() {
        std::vector<std::string> found;
        for (const auto& request : service().requests()) found.push_back(request.path);
        return found;
    }

    testsupport::TestEnvironment env;
    tools::FeedServer server;
    std::shared_ptr<app::DataStore> store;
};

// A request delegate that keeps what it was told.
class Recorder : public app::NAAPIRequestDelegate {
public:
    struct Outcome {
        bool succeeded;
        pf::Value body;
        int code;
        pf::Dictionary userInfo;
    };
    void apiRequestDidSucceedWithBody(const pf::Value& body, const pf::Dictionary& userInfo) override {
        outcomes.push_back({true, body, 0, userInfo});
    }
    void apiRequestDidFailWithError(int code, const pf::Dictionary& userInfo) override {
        outcomes.push_back({false, pf::Value(), code, userInfo});
    }
    std::vector<Outcome> outcomes;
};

// Counts the notices of one name while it lives, keeping their user info.
class Notices {
public:
    explicit Notices(const std::string& name)
        : token_(pf::NotificationCenter::defaultCenter().addObserver(
              name, nullptr, [this](const pf::Notification& notice) {
                  userInfos.push_back(notice.userInfo);
                  senders.push_back(notice.sender);
              })) {}
    std::size_t count() const { return userInfos.size(); }
    std::vector<pf::Dictionary> userInfos;
    std::vector<const void*> senders;

private:
    pf::NotificationToken token_;
};

}  // namespace stationtest
