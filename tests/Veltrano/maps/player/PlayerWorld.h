#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
        if (!pf::AnalyticsSink::shared().isConfigured()) pf::AnalyticsSink::shared().configure();
        pf::RunLoop::main().runUntilIdle();
    }
    ~PlayerWorld() {
        if (window) window->setRootViewController(nullptr);
        pf::RunLoop::main().runUntil([this] { return downloadsRunning() == 0; });
        pf::RunLoop::main().runUntilIdle();
    }

    // `count` pictures of `type` every 15 minutes from `first` (seconds from now), written as the
    // feed writes them; their files as `file` says.
    std::vector<std::shared_ptr<vbase::ImageDescriptor>> add(const std::string& type, int count, double first,
                                                             File file = File::Cached, const std::string& area = "49") {
        vbase::ImageList list;
        for (int i = 0; i < count; ++i) {
            const pf::Date at(kNow + first + i * tools::PictureListGenerator::kStep);
            auto p = std::make_shared<vbase::ImageDescriptor>();
            p->setName(tools::PictureListGenerator::fileName(area, at));
            p->setArea(area);
            p->setImgtype(type);
            p->setBaseUrl(server.url("/pics/" + type));
            p->setLoadedWith(49);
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
    std::shared_ptr<app::PlayerViewController> show(bool tablet = false) {
        player = std::make_shared<app::PlayerViewController>();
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
    // Until every picture download has been answered.
    bool settleDownloads() {
        const bool done = pf::RunLoop::main().runUntil([this] { return downloadsRunning() == 0; });
        settle();
        return done;
    }
    // A download marks its picture as loading until it fails or the file is there (a picture stays
    // marked after a success until it is next shown).
    int downloadsRunning() const {
        int running = 0;
        if (player && player->iList())
            for (const auto& p : player->iList()->images())
                running += p->isLoadingFromNet() && !pf::FileManager::defaultManager().fileExists(*p->filePath());
        return running;
    }
    // The picture lists the store was asked to fetch.
    std::vector<std::string> requests() const { return *fakes.log; }

    testsupport::TestEnvironment env;
    testsupport::FixtureServer server;
    shelltest::Fakes fakes;
    std::shared_ptr<app::DataStore> store;
    std::shared_ptr<app::PlayerViewController> player;
    std::shared_ptr<pf::ui::Screen> screen;
    std::shared_ptr<pf::ui::Window> window;
};

}  // namespace playertest
