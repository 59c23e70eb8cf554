// Feeds arbitrary bytes, as the picture-list feed's answer, through the parse operation into a
// scratch mapping database, back out as the store's list and into the player's list set-up, whose
// time slider then draws its annotations.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "ClosedHosts.h"
#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/player/OVSliderAnnotations.h"
#include "Veltrano/maps/player/PicParseOperation.h"
#include "Veltrano/maps/player/PlayerViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/meteodb/MeteoDB.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/render/Snapshot.h"

namespace {

// Runs each input through a store, a place and a player that are built once and shared by later
// inputs. A run empties the picture table, parses the bytes as "radar", then gives the player the
// store's lists and draws its slider. Emptying comes first, so that rows of an earlier input don't
// mix with this one's.
struct Scene {
    std::shared_ptr<app::DataStore> store;
    std::shared_ptr<vbase::LocationResult> berlin;
    std::shared_ptr<app::PlayerViewController> player;
};

Scene& scene() {
    static Scene made = [] {
        // The process id keeps fuzzers running side by side out of each other's folder.
        auto folder = std::filesystem::temp_directory_path() / ("veltrano-player-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(folder);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        pf::RunLoop::main();
        Scene s;
        s.store = closedhosts::store();
        s.berlin = std::make_shared<vbase::LocationResult>();
        s.berlin->setUid(18228265);
        s.berlin->setName("Berlin");
        // The same 49 is used to ask for the lists on every input, so change both together.
        s.berlin->setCountry(49);
        s.berlin->setLatitude(52.52);
        s.berlin->setLongitude(13.40);
        s.berlin->setTimezone(std::string("Europe/Berlin"));
        s.store->setCityObject(s.berlin);
        s.player = std::make_shared<app::PlayerViewController>();
        s.player->setStore(s.store);
        // Called for its effect: the view has to be there before an input dereferences the slider
        // outlet.
        s.player->view();
        return s;
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Scene& s = scene();
    if (auto* db = vbase::MeteoDB::sharedManager().dbConnection()) db->execute("delete from t_data_pics");
    // On the main thread the operation's write runs in place.
    app::PicParseOperation(pf::Data(data, data + size), s.berlin, "radar").main();
    // The parse was given "radar", so the second pass replaces that list with one for a type not
    // parsed in this run.
    for (const char* type : {"radar", "satellit"}) {
        s.player->setupTimestamps(s.store->availableImagesForCountry(49, type));
        auto& slider = *s.player->outlets().sliderOut;
        slider.layoutIfNeeded();
        (void)pf::ui::snapshot(slider, 1);
    }
    // Drained here so that work queued by this input doesn't run during the next.
    pf::RunLoop::main().runUntilIdle();
    return 0;
}
