// Feeds arbitrary bytes through the forecast feed parser and turns the days and hours it read
// into the chart series in one of several unit combinations. A few inputs that gave days or hours
// (FewInputs.h) get the series in every combination, fit the axis of every chart type and draw
// the plot and its axis values into a small picture. Each input gets a fresh context that is
// never saved, so the store stays small.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "FewInputs.h"
#include "Veltrano/shell/charts/HorizontalChartValueLabelView.h"
#include "Veltrano/wind/graph/HorizontalChartGraphView.h"
#include "Veltrano/wind/graph/HorizontalChartViewController.h"
#include "Veltrano/wind/graph/HorizontalGraphData.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/weather/WeatherModuleServiceParser.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace {

using Context = pf::ManagedObjectContext;

struct Store {
    Store() {
        pf::RunLoop::main();
        pf::Environment::current().setClock(std::make_shared<pf::VirtualClock>());
        folder = std::filesystem::temp_directory_path() / ("chart-series-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        coordinator = std::make_shared<pf::PersistentStoreCoordinator>(vbase::WeatherStoreModel::create());
        if (coordinator->addSQLiteStore(folder / "CDmeteo4.sqlite")) std::abort();
        place = vbase::LocationResult::defaultSearchResult();
    }
    ~Store() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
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

template <class Record>
std::vector<std::shared_ptr<Record>> dated(const pf::ManagedObjectList& objects) {
    std::vector<std::shared_ptr<Record>> records;
    for (const auto& object : objects) {
        auto record = std::dynamic_pointer_cast<Record>(object);
        if (record && record->date()) records.push_back(std::move(record));
    }
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return *a->date() < *b->date(); });
    // The store answers at most a fortnight and a day; more is no input the charts meet.
    if (records.size() > 400) records.resize(400);
    return records;
}

// Thirty small pictures cost a few hundred readings.
constexpr std::uint32_t kDrawingOneIn = 64;
constexpr int kUnitCombinations = 5;

using Series = std::shared_ptr<const app::HorizontalGraphData>;

// Every chart type over each unit combination's series, fitted and drawn.
void draw(const std::vector<Series>& combinations) {
    for (const Series& series : combinations) {
        for (long long type = 0; type <= 5; ++type) {
            app::HorizontalChartGraphView view(pf::Rect{0, 0, 160, 48});
            view.setGraphdata(series);
            view.setType(type);
            view.setGraphs(app::HorizontalChartViewController::seriesOf(type));
            view.setIsWindThemeEnabled(type == 5);
            view.setDayWidth(20), view.setOffsetTop(8), view.setOffsetBottom(14);
            view.prepareData();
            const auto plot = view.plot();
            (void)pf::ImageRenderer({160, 48}, 1).image([&](pf::GraphicsContext& drawing) {
                plot.drawBackground(drawing, view.bounds());
                plot.drawGraphs(drawing, view.bounds());
            });
            app::HorizontalChartValueLabelView labels;
            labels.setFrom(view.fromValue()), labels.setNominator(view.nominatorValue()), labels.setDemonator(view.demonatorValue());
            (void)labels.rowTexts();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Store& weather = store();
    auto context = weather.context();
    vbase::WeatherModuleServiceParser parser;
    try {
        parser.getWeatherForSearchResult(weather.place, pf::Data(data, data + size), context, false);
    } catch (const pf::Exception&) {
        // A malformed document ends the import; what was read so far still goes to the charts.
    }
    const auto objects = context->insertedObjects();
    const auto days = dated<vbase::WSDay>(objects);
    const auto hours = dated<vbase::WSHour>(objects);
    if (days.size() > 20) return 0;
    const auto series = [&](int units) {
        return std::make_shared<const app::HorizontalGraphData>(days, hours, units % 3, units, units % 3, units % 2, weather.place);
    };
    const bool read = !days.empty() || !hours.empty();
    if (!fewinputs::chosen(read, data, size, kDrawingOneIn)) {
        // One unit combination per input, picked by its length: the series cost as much as the parse.
        (void)series(static_cast<int>(size % kUnitCombinations));
        return 0;
    }
    std::vector<Series> combinations;
    for (int units = 0; units < kUnitCombinations; ++units) combinations.push_back(series(units));
    draw(combinations);
    return 0;
}
