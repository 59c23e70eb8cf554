/*
 * Builds the weather page's table in code: registering the page's scene attaches a view step that
 * gives its table one cell prototype per section. The page later dequeues its cells by the same
 * reuse identifiers, and a section without a prototype here would get a plain, empty cell. The
 * warning scenes are passed straight on to ForecastStoryboard.
 */
#include "Veltrano/forecast/page/WeatherPageStoryboard.h"

#include "Veltrano/forecast/day/WeatherDayCellView.h"
#include "Veltrano/forecast/page/FeedbackCellView.h"
#include "Veltrano/forecast/page/SensorCellView.h"
#include "Veltrano/forecast/page/WeatherMapPreviewCell.h"
#include "Veltrano/forecast/page/WeatherObsCellView.h"
#include "Veltrano/forecast/page/WeatherOverviewCellView.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"

namespace app {
namespace {

// The one constant is both the table's registration key and the identifier the cell is built with,
// so the two cannot drift apart.
template <class Cell>
void prototype(pf::ui::TableView& table) {
    table.registerCell(Cell::kReuseIdentifier, pf::ui::Nib::prototype<Cell>([](pf::ui::NibBuilder& builder) {
                           return builder.make<Cell>(Cell::kReuseIdentifier);
                       }));
}

}  // namespace

void WeatherPageStoryboard::registerAlerts() {
    ForecastStoryboard::registerAlerts();
}

void WeatherPageStoryboard::registerScenes(const std::string& storyboard) {
    ForecastStoryboard::registerScenes(storyboard);
    pf::ui::Storyboard::registerScene<WeatherViewController>(
        storyboard, WeatherViewController::kStoryboardIdentifier,
        {.view = [](WeatherViewController& page, pf::ui::View&, pf::ui::NibBuilder&) {
            auto& table = page.tableView();
            prototype<WeatherMapPreviewCell>(table);
            prototype<WeatherObsCellView>(table);
            prototype<FeedbackCellView>(table);
            prototype<SensorCellView>(table);
            prototype<WeatherOverviewCellView>(table);
            prototype<WeatherDayCellView>(table);
        }});
    registerAlerts();
}

}  // namespace app
