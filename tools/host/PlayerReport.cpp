/*
 * Runs the player once, from fetching its picture lists to three snapshots, and prints what it
 * reads off on the way. The order in print() is fixed: preferences and lists come before the
 * storyboard makes the player, and the forward clicks, the ticks and the change of map type each
 * start from the state the step before left. Missing lists, a missing player or an empty picture
 * list end the report early with false, while a failed snapshot is remembered and the remaining
 * steps still run.
 */
#include "tools/host/PlayerReport.h"

#include <iostream>
#include <utility>

#include "Veltrano/maps/player/OVPicXMLLoad.h"
#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/player/PlayerNotifications.h"
#include "Veltrano/maps/player/PlayerScreens.h"
#include "Veltrano/maps/player/PlayerViewController.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/host/HostTexts.h"
#include "tools/host/MainLoopWait.h"
#include "tools/host/PictureWriter.h"

namespace host {

namespace {

// The picture-list feed's script, as the requests name it.
constexpr const char* kFeedName = "/imageFeed.php?";

// Hours run from 00 to 23: five past nine in the evening gives "21:05".
std::string timeOf(pf::Date date) {
    pf::DateFormatter formatter;
    formatter.setDateFormat("HH:mm");
    return formatter.stringFromDate(date);
}

bool snapshot(PictureWriter& pictures, pf::ui::Window& window, const std::filesystem::path& file, std::ostream& out) {
    // Work run by the loop can ask for a new layout, and a layout can queue more work, so one
    // round could picture a half-updated screen.
    for (int i = 0; i < 3; ++i) {
        pf::RunLoop::main().runUntilIdle();
        window.layoutIfNeeded();
    }
    // No error means that the picture was taken and handed over. Whether the file reached the disk
    // is known later, from PictureWriter::finish().
    if (const pf::Error error = pictures.writeSnapshot(window, 2, file)) {
        std::cerr << "host: " << file.string() << " not written: " << error.description() << "\n";
        return false;
    }
    out << "  " << HostTexts::format("Wrote %@", file.filename().string()) << "\n";
    return true;
}

}  // namespace

PlayerReport::PlayerReport(std::shared_ptr<vbase::LocationResult> location, const tools::FeedServer& server,
                           std::filesystem::path folder, PictureWriter& pictures)
    : location_(std::move(location)), server_(server), folder_(std::move(folder)), pictures_(pictures) {}

bool PlayerReport::print(std::ostream& out) const {
    out << "\n" << HostTexts::text("Radar and satellite player") << "\n";
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Both values are stored before the lists are asked for and before the player is made, so
    // whichever of the two reads them finds this run's.
    defaults.setInteger(kNumProgImg, app::OVPicXMLLoad::kNumProgImgKey);
    defaults.setObject(pf::Value(app::PlayerViewController::kRadar), app::PlayerViewController::kImgTypeKey);

    auto store = app::DataStore::sharedPointer();
    const std::int64_t country = location_->country() ? location_->country()->integerValue() : 0;
    // Asks the store anew at each call, so it serves both as the condition of the wait below and
    // for the printed counts. A type without a list counts as 0.
    const auto stored = [&](const char* type) {
        const auto list = store->availableImagesForCountry(country, type).at(app::PlayerViewController::kDescriptorsKey);
        const auto images = list.objectAs<vbase::ImageList>();
        return images ? images->images().size() : 0;
    };
    // The lists first, as the player would ask for them: a player opened over no lists at all
    // falls back to satellite and stays there. A warm run holds the last run's lists already, so
    // the wait is for this run's answer: read and written, or failed.
    bool answered = false;
    auto& center = pf::NotificationCenter::defaultCenter();
    const auto heard = [&answered](const pf::Notification&) { answered = true; };
    // Both observers are registered before the request is posted, so an answer given while post()
    // is still running is heard too.
    const pf::NotificationToken listWritten = center.addObserver(app::PictureConfigUpdatedNotification, nullptr, heard);
    const pf::NotificationToken listFailed = center.addObserver(app::NoConnectionPlayerNotification, nullptr, heard);
    center.post({app::NeedPictureConfigUpdateNotification, nullptr,
                 {{app::kNotificationImgTypeKey, pf::Value(app::PlayerViewController::kRadar)}}});
    // The answer alone is not enough. After a failed fetch the lists of an earlier run let the
    // report go on; without such lists the condition stays false until the limit of 30 seconds.
    if (!MainLoopWait::until([&] { return answered && stored("radar") > 0 && stored("progradar") > 0; }, kLimitSeconds,
                             "the picture-list feed"))
        return false;
    // The feed's query as the server received it: the first picture-list request of the run.
    std::string received = "-";
    for (const std::string& target : server_.requestTargets()) {
        if (target.find(kFeedName) == std::string::npos) continue;
        received = target;
        break;
    }
    out << "  " << HostTexts::format("Feed query received: %@", received) << "\n";
    app::ShellAppearance::setupAppearance(nullptr);
    // The player as the application makes it: the initial scene of its storyboard.
    app::PlayerScreens::registerInterface();
    const auto storyboard = pf::ui::Storyboard::named(app::PlayerScreens::kStoryboard);
    const auto navigation = storyboard ? std::dynamic_pointer_cast<pf::ui::NavigationController>(
                                             storyboard->instantiateInitialViewController())
                                       : nullptr;
    // The player is the last controller on the navigation stack, the one on top. A storyboard that
    // is not found, an initial scene of another type and an empty stack all end in null here and
    // share one message.
    auto player = navigation && !navigation->viewControllers().empty()
                      ? std::dynamic_pointer_cast<app::PlayerViewController>(navigation->viewControllers().back())
                      : nullptr;
    if (!player) {
        std::cerr << "host: the storyboard \"" << app::PlayerScreens::kStoryboard << "\" made no player\n";
        return false;
    }
    // Given before the window shows the player, so the store is there when the view comes up.
    player->setStore(store);
    auto window = std::make_shared<pf::ui::Window>(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2));
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    pf::RunLoop::main().runUntilIdle();
    if (!player->iList() || player->iList()->images().empty()) {
        std::cerr << "host: the player shows no pictures\n";
        window->setRootViewController(nullptr);
        return false;
    }
    for (const char* type : {"radar", "progradar", "precradar", "progprecradar", "satellit"}) {
        out << "  " << HostTexts::format("Pictures stored, %@: %@", type, stored(type)) << "\n";
    }
    // currentPic() counts from zero: index 5 in a list of 12 prints as "picture 6 of 12".
    out << "  "
        << HostTexts::format("Forecast start: %@ (picture %@ of %@)", pf::format("%0.2f", player->outlets().sliderOut->xstart()),
                             player->currentPic() + 1, player->iList()->images().size())
        << "\n";
    // The pictures are fetched one after the other; the loading bar gives way to the slider.
    player->updatePictures();
    // A wait that runs out does not end the report; the snapshots then show whatever the player
    // has by that time.
    MainLoopWait::until([&] { return player->outlets().loadbar->isHidden(); }, kLimitSeconds, "the player's pictures");
    bool written = snapshot(pictures_, *window, folder_ / kFileName, out);
    player->respondToForwardClick();
    player->respondToForwardClick();
    // The snapshot stands before `&& written`: the other way round, an earlier failure would skip
    // this picture through the short circuit.
    written = snapshot(pictures_, *window, folder_ / kForecastFileName, out) && written;
    std::string ticks;
    for (int tick = 0; tick < 3; ++tick) {
        player->moveon();
        // The slider's value is used as the picture's index into tsDates(), with any fraction cut
        // off: 7.0 reads the eighth time. moveon() is called directly, so the ticks need no
        // waiting.
        const auto index = static_cast<std::size_t>(player->outlets().sliderOut->value());
        ticks += (ticks.empty() ? "" : ", ") + timeOf(player->tsDates()[index]);
    }
    out << "  " << HostTexts::format("Three ticks: %@", ticks) << "\n";
    // Comes last because it replaces the loop shown: the forecast start and the ticks above are
    // read while the radar loop is still up.
    player->changeMapType();
    written = snapshot(pictures_, *window, folder_ / kSatelliteFileName, out) && written;
    window->setRootViewController(nullptr);
    return written;
}

}  // namespace host
