// Feeds arbitrary bytes through the forecast feed parser into a weather store that already
// holds one location's records, so the look-ups of stored observations, days, intervals and
// hours all run. Each input gets a fresh context that is never saved, so the store stays small.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/weather/WeatherModuleServiceParser.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace {

using Context = pf::ManagedObjectContext;

// Records for the inputs to meet: the virtual clock stands at 2026-01-01 00:00 UTC.
constexpr const char* kStoredFeed =
    "<weatherfeed><observation expires=\"1767226200\"><obs dtg=\"2026-01-01T00:30:00+01:00\" tt=\"1\" n=\"3\" "
    "symbol=\"2100000\"/></observation><forecast expires=\"1767226500\"><day dtg=\"2026-01-01T00:00:00Z\" tx=\"1\"/>"
    "<hour dtg=\"2026-01-01T02:00:00+01:00\" interval=\"3600\" symbol=\"2100000\"/>"
    "<hour dtg=\"2026-01-01T03:00:00+0100\" interval=\"3600\" sun=\"0\"/>"
    "<interval dtg=\"2026-01-01T06:00:00+01:00\" interval=\"21600\" symbol=\"2000000\"/></forecast></weatherfeed>";

pf::Data bytesOf(const std::string& text) { return pf::Data(text.begin(), text.end()); }

struct Store {
    Store() {
        pf::RunLoop::main();
        pf::Environment::current().setClock(std::make_shared<pf::VirtualClock>());
        folder = std::filesystem::temp_directory_path() / ("weather-feed-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        coordinator = std::make_shared<pf::PersistentStoreCoordinator>(vbase::WeatherStoreModel::create());
        if (coordinator->addSQLiteStore(folder / "CDmeteo4.sqlite")) std::abort();
        place = vbase::LocationResult::defaultSearchResult();
        auto seed = context();
        vbase::WeatherModuleServiceParser parser;
        parser.getWeatherForSearchResult(place, bytesOf(kStoredFeed), seed, true);
    }
    ~Store() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // On the main queue, so each import runs on the fuzzing thread without a hand-over.
    std::shared_ptr<Context> context() const {
        auto fresh = Context::create(Context::ConcurrencyType::MainQueue);
        fresh->setPersistentStoreCoordinator(coordinator);
        return fresh;
    }

    std::filesystem::path folder;
    std::shared_ptr<pf::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<vbase::LocationResult> place;
};

Store& store() {
    static Store shared;
    return shared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Store& weather = store();
    vbase::WeatherModuleServiceParser parser;
    try {
        parser.getWeatherForSearchResult(weather.place, pf::Data(data, data + size), weather.context(), false);
    } catch (const pf::Exception&) {
        // A malformed document ("ParseError") or a refused hour or interval time ends the import.
    }
    return 0;
}
