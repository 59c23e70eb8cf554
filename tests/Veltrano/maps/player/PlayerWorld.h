#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/maps/player/PlayerScreens.h"
#include "Veltrano/maps/player/PlayerViewController.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/PictureFileGenerator.h"
#include "tools/feed-server/PictureListGenerator.h"

namespace playertest {

// 16 December 2026, 10:30 UTC.
inline constexpr double kNow = 1797417000;

// The player, counting the download answers it hears.
class CountingPlayer : public app::PlayerViewController {
public:
    void connectionDidFinishLoading(const vbase::OVImageDownload& download) override {
        ++answers;
        PlayerViewController::connectionDidFinishLoading(download);
    }
    void connectionDidFail(const vbase::OVImageDownload& download) override {
        ++answers;
        PlayerViewController::connectionDidFail(download);
    }
    int answers = 0;
};

// A sandbox at a fixed moment with a central store whose current place is Berlin (country 49),
// a picture server on 127.0.0.1 and the mapping database's picture table filled by the test.
class PlayerWorld {
public:
    enum class File { Cached, Served, Failing };

    PlayerWorld() {
        env.clock().set(pf::Date(kNow));
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setInteger(8, "numImg");
        defaults.setInteger(12, "numProgImg");
        auto context = fakes.context();
        context.settings.webSite = "https://www.veltrano.example";
        store = app::DataStore::create(std::move(context));
        store->setCityObject(shelltest::place(18228265, "Berlin", 52.52, 13.40));
        app::ShellAppearance::setupAppearance(nullptr);
        // The player's scenes and the help page's nib, as the application registers them.
        app::PlayerScreens::registerInterface();
        if (!pf::AnalyticsSink::shared().isConfigured()) pf::AnalyticsSink::shared().configure();
        pf::RunLoop::main().runUntilIdle();
    }
    ~PlayerWorld() {
        if (window) window->setRootViewController(nullptr);
        pf::RunLoop::main().runUntil(
            [this] { return !player || (awaitingFiles() == 0 && player->answers == pictureRequests()); });
        pf::RunLoop::main().runUntilIdle();
    }

    // `count` pictures of `type` every 15 minutes from `first` (seconds from now), written as the
    // feed writes them; their files as `file` says.
    std::vector<std::shared_ptr<vbase::ImageDescriptor>> add(const std::string& type, int count, double first,
                                                             File file = File::Cached, const std::string& area = "49",
                                                             std::int64_t country = 49) {
        vbase::ImageList list;
        for (int i = 0; i < count; ++i) {
            const pf::Date at(kNow + first + i * tools::PictureListGenerator::kStep);
            auto p = std::make_shared<vbase::ImageDescriptor>();
            p->setName(tools::PictureListGenerator::fileName(area, at));
            p->setArea(area);
            p->setImgtype(type);
            p->setBaseUrl(server.url("/pics/" + type));
            p->setLoadedWith(country);
            p->setDtg(at);
            const pf::Data png = tools::PictureFileGenerator::png(type, area, at);
            if (file == File::Cached) {
                const auto path = *p->filePath();
                std::filesystem::create_directories(path.parent_path());
                std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                            static_cast<std::streamsize>(png.size()));
            } else {
                server.answer("/pics/" + type + "/" + p->name(),
                              file == File::Served
                                  ? testsupport::FixtureServer::Answer{.body = std::string(png.begin(), png.end()),
                                                                       .contentType = "image/png"}
                                  : testsupport::FixtureServer::Answer{.status = 500});
            }
            list.images().push_back(p);
        }
        list.writeToDB();
        return list.images();
    }

    // The player in a navigation controller on a phone's (or tablet's) screen, shown.
    std::shared_ptr<app::PlayerViewController> show(bool tablet = false, std::shared_ptr<CountingPlayer> made = nullptr) {
        player = made ? std::move(made) : std::make_shared<CountingPlayer>();
        player->setStore(store);
        screen = std::make_shared<pf::ui::Screen>(tablet ? pf::Rect{0, 0, 768, 1024} : pf::Rect{0, 0, 375, 667}, 2,
                                                  pf::EdgeInsets{20, 0, 0, 0});
        window = std::make_shared<pf::ui::Window>(screen);
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(player));
        window->makeKeyAndVisible();
        settle();
        return player;
    }

    void settle() {
        for (int i = 0; i < 3; ++i) {
            pf::RunLoop::main().runUntilIdle();
            if (window) window->layoutIfNeeded();
        }
    }
    // Until the player's preloading has gone through its list and every download it started has
    // been answered on the main thread (a file on disk alone is not the answer yet).
    bool settleDownloads() {
        const bool done = pf::RunLoop::main().runUntil([this] {
            const auto n = player && player->iList() ? player->iList()->images().size() : 0;
            return awaitingFiles() == 0 && player->answers == pictureRequests() &&
                   static_cast<std::size_t>(player->nextPic()) >= n;
        });
        settle();
        return done;
    }
    // Pictures whose download was started and has written no file yet: a failure clears the mark,
    // a success leaves it until the picture is next shown. Between them and the server's count of
    // requests, no download is in flight unseen.
    int awaitingFiles() const {
        int running = 0;
        if (player && player->iList())
            for (const auto& p : player->iList()->images())
                running += p->isLoadingFromNet() && !pf::FileManager::defaultManager().fileExists(*p->filePath());
        return running;
    }
    // Picture requests the server received; each gets one answer to the player.
    int pictureRequests() const {
        int count = 0;
        for (const auto& request : server.requests()) count += request.path.rfind("/pics/", 0) == 0;
        return count;
    }

    // The picture lists the store was asked to fetch.
    std::vector<std::string> requests() const { return *fakes.log; }

    testsupport::TestEnvironment env;
    testsupport::FixtureServer server;
    shelltest::Fakes fakes;
    std::shared_ptr<app::DataStore> store;
    std::shared_ptr<CountingPlayer> player;
    std::shared_ptr<pf::ui::Screen> screen;
    std::shared_ptr<pf::ui::Window> window;
};

}  // namespace playertest
