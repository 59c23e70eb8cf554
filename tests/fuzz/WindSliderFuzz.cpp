// Feeds arbitrary stored wind ranges, slider sizes (also empty, negative and no wider than high),
// wind units and drags to the wind range slider and its legend: a dragged upper end stays finite
// inside (0, 90), a dragged lower end too, or reaches 90 where it meets an upper thumb at the top
// of the scale; thumbs stay on the track, the legend has at most ten labels, and every release of a
// drag that began on a thumb announces the change exactly once.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/settings/WindMinMaxSlider.h"
#include "Veltrano/wind/settings/WindThresholdsSettingsCellView.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Window.h"

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    template <class T>
    T take() {
        T value{};
        if (size >= sizeof(T)) {
            std::memcpy(&value, data, sizeof(T));
            data += sizeof(T);
            size -= sizeof(T);
        }
        return value;
    }
};

struct World {
    World() {
        pf::RunLoop::main();
        pf::Environment::current().setClock(std::make_shared<pf::VirtualClock>());
        window = std::make_shared<pf::ui::Window>();
        window->makeKeyAndVisible();
        token = pf::NotificationCenter::defaultCenter().addObserver(app::WindThemeSettingsUpdatedNotification, nullptr,
                                                                    [this](const pf::Notification&) { ++notices; });
    }
    std::shared_ptr<pf::ui::Window> window;
    pf::NotificationToken token;
    int notices = 0;
};

std::optional<double> stored(const char* key) { return pf::UserDefaults::standardUserDefaults().objectForKey(key).numberValue(); }

// What a drag wrote (a changed value) lies inside the scale, above its bottom; the lower thumb may
// be pushed against the upper one, which stands at the top when the stored upper end is 90 or more.
void checkWritten(const char* key, const std::optional<double>& before, bool mayReachTop) {
    const auto now = stored(key);
    if (!now || (before && (*before == *now || (std::isnan(*before) && std::isnan(*now))))) return;
    if (!(std::isfinite(*now) && *now > 0 && (*now < 90 || (mayReachTop && *now == 90)))) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    Reader in{data, size};
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    for (const char* key : {app::keys::kThresholdMin, app::keys::kThresholdMax}) {
        const std::uint8_t kind = in.take<std::uint8_t>();
        if (kind % 3 == 0) defaults.removeObjectForKey(key);
        else if (kind % 3 == 1) defaults.setDouble(in.take<double>(), key);
        else defaults.setObject(pf::Value(std::string("x")), key);
    }
    defaults.setInteger(in.take<std::uint8_t>() % 6, vbase::kKeyWind);
    const double width = in.take<std::int16_t>() % 340;
    const double height = in.take<std::int8_t>() % 80;

    // The legend of a row whose slider has that size.
    auto row = std::make_shared<app::WindThresholdsSettingsCellView>();
    row->setFrame({0, 0, 375, 48});
    row->layoutIfNeeded();
    row->slider().setAutoresizingMask(0);
    row->slider().setFrame({0, 0, width, height});
    row->fillLegendValues();
    if (row->legendValuesView().subviews().size() > 20) __builtin_trap();

    // The slider itself straight in the window, where the touches reach it.
    auto made = std::make_shared<app::WindMinMaxSlider>(pf::Rect{0, 100, width, height});
    world.window->addSubview(made);
    app::WindMinMaxSlider& slider = *made;
    slider.setupSlider();

    const bool usable = width > height && height > 0;
    const auto onTrack = [&] {
        for (const pf::ui::ImageView* thumb : {&slider.minSlider(), &slider.maxSlider()}) {
            const pf::Rect frame = thumb->frame();
            if (frame.x < -1e-9 || frame.x + frame.width > width + 1e-9) __builtin_trap();
        }
    };
    // Stored ends outside the scale are clamped on reading, so the thumbs start on the track.
    if (usable) onTrack();

    pf::ui::testing::TouchDriver touches(*world.window);
    for (int drag = 0; drag < 4 && in.size >= 3; ++drag) {
        const double from = in.take<std::uint8_t>() * (width > 0 ? width : 1) / 255.0;
        const double to = in.take<std::int16_t>() % 500;
        const int steps = 1 + in.take<std::uint8_t>() % 8;
        const pf::Point start{from, height / 2};
        const bool onThumb = usable && (slider.minSlider().frame().contains(start) || slider.maxSlider().frame().contains(start));
        const int before = world.notices;
        const auto lowerBefore = stored(app::keys::kThresholdMin);
        const auto upperBefore = stored(app::keys::kThresholdMax);
        const pf::Point origin = slider.convertPointToView({0, 0}, nullptr);
        touches.drag({origin.x + start.x, origin.y + start.y}, {origin.x + to, origin.y + start.y}, 0.1, steps);
        if (usable && world.notices - before != (onThumb ? 1 : 0)) __builtin_trap();
        if (usable) onTrack();
        checkWritten(app::keys::kThresholdMin, lowerBefore, true);
        checkWritten(app::keys::kThresholdMax, upperBefore, false);
    }
    made->removeFromSuperview();
    pf::RunLoop::main().runUntilIdle();
    return 0;
}
