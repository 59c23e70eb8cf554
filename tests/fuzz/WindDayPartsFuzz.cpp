// Feeds arbitrary day and step values (missing, absent, not a number, infinite, beyond any
// integer), dates, sun times and units to the wind day screen's panel and its popup for each part
// of the day: no text they show reads "nan" or "inf", and no value is cast beyond its type (the
// sanitizer's checks).
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/wind/day/WindDayDetailController.h"
#include "Veltrano/wind/day/WindDayDetailView.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/ui/controls/Label.h"

namespace {

using Context = pf::ManagedObjectContext;
using DaySetter = void (vbase::WSDay::*)(std::optional<vbase::Number>);

// Takes whole values off the front of the input. When fewer bytes are left than T needs, it gives
// zero and consumes nothing, so a smaller take may still succeed: with three bytes left a double
// reads as 0, and the next int8_t gets the first of the three.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    template <class T>
    T take() {
        T value{};
        if (size >= sizeof(T)) {
            // Copied rather than cast, because the bytes may not be aligned for T.
            std::memcpy(&value, data, sizeof(T));
            data += sizeof(T);
            size -= sizeof(T);
        }
        return value;
    }
};

struct Store {
    Store() {
        pf::RunLoop::main();
        pf::Environment::current().setClock(std::make_shared<pf::VirtualClock>());
        // The process id keeps fuzzers running side by side out of each other's database; the
        // removal below clears what an earlier process with the same id left.
        folder = std::filesystem::temp_directory_path() / ("wind-day-parts-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        coordinator = std::make_shared<pf::PersistentStoreCoordinator>(vbase::WeatherStoreModel::create());
        if (coordinator->addSQLiteStore(folder / "CDmeteo4.sqlite")) std::abort();
        place = vbase::LocationResult::defaultSearchResult();
        // Registered once, ahead of the fromNib() call of each input, which traps on an empty
        // result.
        app::WindDayDetailController::registerNib();
    }
    ~Store() {
        // With an error code a failed removal is ignored; the throwing overload would end the
        // process from inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::shared_ptr<pf::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<vbase::LocationResult> place;
};

Store& store() {
    static Store shared;
    return shared;
}

// A value as the bytes give it: absent, missing, or any double (bit patterns included).
std::optional<vbase::Number> value(Reader& in) {
    // The selector byte is taken modulo 4, so 5 gives -9999. Once the input has run out it reads
    // as 0, and the remaining values are absent.
    switch (in.take<std::uint8_t>() % 4) {
        case 0: return std::nullopt;
        case 1: return vbase::Number(-9999.0);
        case 2: return vbase::Number(static_cast<std::int64_t>(in.take<std::int32_t>()));
        default: return vbase::Number(in.take<double>());
    }
}

// Walks the whole view tree, whatever is hidden in it, and traps on the first match. The match is
// a lowercase substring, so a label reading "info" counts too.
void checkTexts(const pf::ui::View& root) {
    // A std::function rather than auto, since the lambda calls itself by name.
    std::function<void(const pf::ui::View&)> visit = [&](const pf::ui::View& view) {
        if (const auto* label = dynamic_cast<const pf::ui::Label*>(&view)) {
            for (const std::string& text : {label->text(), label->accessibilityLabel()}) {
                if (text.find("nan") != std::string::npos || text.find("inf") != std::string::npos) __builtin_trap();
            }
        }
        for (const auto& child : view.subviews()) visit(*child);
    };
    visit(root);
}

}  // namespace

// The order of the takes decides what each byte means: one added in the middle shifts the meaning
// of the bytes after it, also for inputs already collected.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Store& weather = store();
    Reader in{data, size};
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Signed bytes bring negative and unlisted units as well. All three settings are written on
    // every input, so none carries over from the run before.
    defaults.setInteger(in.take<std::int8_t>(), vbase::kKeyTemperature);
    defaults.setInteger(in.take<std::int8_t>(), vbase::kKeyWind);
    defaults.setInteger(in.take<std::int8_t>(), vbase::kKeyPrecipiration);

    // A new context per input, which is not saved here, keeps the records out of the store the
    // inputs share.
    auto context = Context::create(Context::ConcurrencyType::MainQueue);
    context->setPersistentStoreCoordinator(weather.coordinator);
    // 10 March 2026 and the days around it; a day may come without a date.
    const double base = 1773100800;
    std::vector<std::shared_ptr<vbase::WSDay>> days;
    const int dayCount = in.take<std::uint8_t>() % 3;
    static const DaySetter setters[] = {
        &vbase::WSDay::setTx,    &vbase::WSDay::setTn,     &vbase::WSDay::setSun,     &vbase::WSDay::setFf,
        &vbase::WSDay::setFfg,   &vbase::WSDay::setDd,     &vbase::WSDay::setPrrr,    &vbase::WSDay::setRrr,
        &vbase::WSDay::setSymbol, &vbase::WSDay::setN,     &vbase::WSDay::setWw,      &vbase::WSDay::setUvi,
        &vbase::WSDay::setUvic,  &vbase::WSDay::setFf_n,   &vbase::WSDay::setFfg_n,   &vbase::WSDay::setDd_n,
        &vbase::WSDay::setPrrr_n, &vbase::WSDay::setRrr_n, &vbase::WSDay::setSymbol_n, &vbase::WSDay::setN_n,
        &vbase::WSDay::setWw_n};
    for (int i = 0; i < dayCount; ++i) {
        auto day = context->insertNewObject<vbase::WSDay>(vbase::WeatherStoreModel::kDayEntity);
        // A selector divisible by 8 leaves the day undated and takes no offset byte. Offsets of
        // -128 to 127 days can put days out of order or on one date: offset 1 for the first and 0
        // for the second both give 11 March.
        if (in.take<std::uint8_t>() % 8 != 0) day->setDate(pf::Date(base + 86400.0 * (i + in.take<std::int8_t>())));
        for (const DaySetter setter : setters) (day.get()->*setter)(value(in));
        days.push_back(day);
    }
    std::vector<std::shared_ptr<vbase::WSHour>> hours;
    const int hourCount = in.take<std::uint8_t>() % 30;
    for (int i = 0; i < hourCount; ++i) {
        auto hour = context->insertNewObject<vbase::WSHour>(vbase::WeatherStoreModel::kHourEntity);
        // Steps start at 01:00 UTC, so the 24th falls on the next midnight and a full 29 run to
        // 05:00 on 11 March.
        hour->setDate(pf::Date(base + 3600.0 * (i + 1)));
        hour->setInterval(3600);
        hour->setTd(value(in));
        hours.push_back(hour);
    }
    const std::uint8_t sun = in.take<std::uint8_t>();
    // Bit 0 asks for a sunrise and bit 1 for a sunset, each taking four bytes only when set. The
    // offsets are independent, so sunset may come before sunrise or lie years away.
    const std::optional<pf::Date> sunrise = sun & 1 ? std::optional<pf::Date>(pf::Date(base + in.take<std::int32_t>())) : std::nullopt;
    const std::optional<pf::Date> sunset = sun & 2 ? std::optional<pf::Date>(pf::Date(base + in.take<std::int32_t>())) : std::nullopt;

    app::WindDayDetailView panel(pf::Rect{0, 0, 320, app::WindDayDetailView::kHeight});
    panel.setData(days, *weather.place, sunrise, sunset);
    checkTexts(panel);

    auto popup = app::WindDayDetailController::fromNib();
    if (!popup) __builtin_trap();
    popup->view().setFrame({0, 0, 320, popup->preferredContentSize().height});
    const std::shared_ptr<vbase::WSDay> first = days.empty() ? nullptr : days.front();
    const std::shared_ptr<vbase::WSDay> second = days.size() < 2 ? nullptr : days[1];
    // One popup takes all three fillings, so each later one meets the state the former left; a day
    // that does not exist is passed as null.
    popup->setData(first, hours, true);
    checkTexts(popup->view());
    popup->setData(first, hours, false);
    checkTexts(popup->view());
    popup->setData(second, hours, true);
    checkTexts(popup->view());
    return 0;
}
