/*
 * Supplies the parts that the application's launch needs from outside the shell. launchStandIns
 * puts in a welcome test that declines and a web page that shows its address as text, then lets
 * the application's own composition fill in the rest. The welcome test writes to the log shared
 * with the caller and also runs the caller's hook, once. registerShellStoryboards is separate and
 * has to run before the tabs are built.
 */
#include "tools/host/LaunchStandIns.h"

#include <utility>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/media/screens/MediaScreens.h"
#include "Veltrano/wind/charts/ChartStoryboard.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/text/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"
#include "tools/host/HostTexts.h"

namespace host {

namespace {

class HostWelcome : public app::WelcomeTest {
public:
    HostWelcome(StandInLog log, std::function<void()> duringLaunch)
        : log_(std::move(log)), duringLaunch_(std::move(duringLaunch)) {}
    void shouldShowWelcomeScreenWithCompletionHandler(std::function<void(bool)> completion) override {
        // The weather tab asks as well, later: only the launch's question marks the launch.
        if (auto hook = std::exchange(duringLaunch_, nullptr)) hook();
        log_->push_back("welcome pages: not due");
        completion(false);
    }

private:
    StandInLog log_;
    std::function<void()> duringLaunch_;
};

// A page screen that shows the address it was given.
class HostWebPage : public app::WebPageScreen {
public:
    // May come before or after the view has loaded: the address is kept for viewDidLoad, and a
    // label that already exists is updated at once.
    void setCurrentRequest(const pf::URL& request) override {
        address_ = request.absoluteString();
        if (label_) label_->setText(address_);
    }
    void setEnablePageScaling(bool) override {}
    void viewDidLoad() override {
        WebPageScreen::viewDidLoad();
        view().setBackgroundColor(pf::Color::whiteColor());
        auto label = std::make_shared<pf::ui::Label>();
        label->setFrame({16, 120, view().bounds().width - 32, 60});
        label->setNumberOfLines(0);
        label->setText(address_);
        label_ = label.get();
        view().addSubview(label);
    }

private:
    std::string address_;
    // Not owned: the view holds the label once it is added. Null until the view has loaded.
    pf::ui::Label* label_ = nullptr;
};

}  // namespace

app::AppNeighbours launchStandIns(StandInLog log, std::function<void()> duringLaunch) {
    app::AppNeighbours neighbours;
    neighbours.welcome = std::make_shared<HostWelcome>(log, std::move(duringLaunch));
    // Makes a new page for each call and ignores the argument.
    neighbours.makeWebPage = [](const std::string&) { return std::make_shared<HostWebPage>(); };
    // The rest as the application has them: the shared map-picture loader.
    app::AppComposition::fillNeighbours(neighbours);
    return neighbours;
}

void registerShellStoryboards() {
    using namespace pf::ui;
    // Takes default settings, not the ones that LaunchReport points at the feed server.
    app::MediaScreens::registerInterface(app::AppSettings{});
    app::AppComposition::registerWeatherTab();
    app::MapScreens::registerInterface();
    app::ChartStoryboard::registerScenes();
}

}  // namespace host
