// Feeds arbitrary bytes, as the stored scene list, to the globe hand-over's scene manager, then
// runs a transition between the scenes it read (or the world's two halves) with time steps taken
// from the same bytes. Crashes count, and so does a broken rule: the progress stays within 0 to 1
// and never falls, and a list stored after adding a scene reads back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Veltrano/maps/globe/MeteoSceneManager.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/fuzz/StationFuzzSandbox.h"

namespace {

void check(bool rule) {
    if (!rule) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stationfuzz::enterSandbox("scene-archive");
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setObject(pf::Value(pf::Data(data, data + size)), app::MeteoSceneManager::kScenesKey);
    app::MeteoSceneManager manager;
    vbase::MapRect from{{-180, 90}, 180, -180};
    vbase::MapRect to{{0, 90}, 180, -180};
    vbase::MapRect middle = app::MeteoSceneManager::nullRect();
    const auto& scenes = manager.scenes();
    if (!scenes.empty()) from = scenes.front()->viewRect(), to = scenes.back()->viewRect();
    if (scenes.size() > 2) middle = scenes[1]->viewRect();
    manager.startSmoothViewTransitionFromViewRect(from, to, middle);
    double last = 0;
    for (std::size_t at = 0; at + 4 <= size && at < 256; at += 4) {
        float dt = 0;
        std::memcpy(&dt, data + at, sizeof dt);
        double progress = -1;
        const vbase::MapRect rect = manager.getUpdatedViewRect(dt, &progress);
        check(progress >= last && progress <= 1);
        last = progress;
        (void)rect;
    }
    manager.createSceneAtViewRect(to, std::string("fuzz"), 1, nullptr);
    check(app::MeteoSceneManager().scenes().size() == manager.scenes().size());
    return 0;
}
