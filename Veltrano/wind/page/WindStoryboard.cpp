/*
 * Registers the scenes, row prototypes and segues of the wind page under one storyboard name.
 * Scenes are stored as builder callbacks, so the registration itself creates no views; a callback
 * fills its screen when it is run. Cells, scenes and segues are tied together only by identifier
 * strings, so the identifier a prototype carries has to match that of a registered segue. The path
 * runs from a day row to the day screen and from an hour row there to the hour detail, while the
 * help opens modally from the page.
 */
#include "Veltrano/wind/page/WindStoryboard.h"

#include "Veltrano/forecast/common/TitleTexts.h"
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/wind/bars/HorizontalBarCollectionViewController.h"
#include "Veltrano/wind/common/WindHorizontalBarCellView.h"
#include "Veltrano/wind/day/WindDayDetailController.h"
#include "Veltrano/wind/day/WindDayDetailView.h"
#include "Veltrano/wind/day/WindDayViewController.h"
#include "Veltrano/wind/day/WindHourCellView.h"
#include "Veltrano/wind/page/WindDayCellView.h"
#include "Veltrano/wind/page/WindObsCellView.h"
#include "Veltrano/wind/page/WindThemeLocationViewController.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"

namespace app {
namespace {

using pf::ui::Nib;
using pf::ui::NibBuilder;
using pf::ui::Storyboard;
using Page = WindThemeLocationViewController;

// The identifier is copied into the factory, but the segue is kept as a bare pointer, so it has to
// point to text that outlives the registration, such as a string constant.
template <class Cell>
void prototype(pf::ui::TableView& table, const std::string& identifier, const char* segue = nullptr) {
    table.registerCell(identifier, Nib::prototype<Cell>([identifier, segue](NibBuilder& builder) {
                           auto cell = builder.make<Cell>(identifier);
                           // Without a segue the cell is left as built; the observation and bar
                           // rows are registered that way.
                           if (segue) cell->setSelectionSegue(segue);
                           return cell;
                       }));
}

// The day screen's scene: the hour list behind the panel and its shadow, the collapse button and
// the panel's tap recogniser.
void buildDayScreen(WindDayViewController& screen, pf::ui::View& view, NibBuilder& builder) {
    view.setBackgroundColor(Colors::background());
    auto table = builder.make<pf::ui::TableView>();
    prototype<WindHourCellView>(*table, WindHourCellView::kReuseIdentifier, WindDayViewController::kHourSegue);
    auto panel = builder.make<WindDayDetailView>();
    auto shadow = builder.make<pf::ui::View>();
    shadow->setBackgroundColor(pf::Color::colorWithWhite(0, 0.25));
    view.addSubview(table);
    view.addSubview(panel);
    // The order of the three calls sets the stacking: the list lies at the bottom, then the panel,
    // then the shadow.
    view.addSubview(shadow);
    screen.tableView = table;
    screen.dayDetailView = panel;
    // Only a bare pointer is kept here, unlike the table and the panel, so the screen does not
    // keep the shadow alive itself.
    screen.dayDetailViewShadow = shadow.get();
    screen.dayDetailViewHeightConstraint = WindDayDetailView::kHeight;
    screen.titleView = TitleTexts::make();
    // The screen has to be owned by a shared pointer before this runs. The callbacks below are
    // stored in objects the screen holds, so a strong pointer in them would form a cycle; they
    // look the screen up on each call and do nothing once it is gone.
    std::weak_ptr<pf::ui::ViewController> weak = screen.shared_from_this();
    const auto owner = [weak] { return std::dynamic_pointer_cast<WindDayViewController>(weak.lock()); };
    panel->addGestureRecognizer(std::make_shared<pf::ui::TapGestureRecognizer>([owner](pf::ui::GestureRecognizer& tap) {
        if (auto self = owner()) self->handleGesture(tap);
    }));
    screen.navigationItem().setRightBarButtonItem(pf::ui::BarButtonItem::withImage(
        ForecastImages::named("ic_up"), pf::ui::BarButtonItem::Style::Plain, [owner](pf::ui::BarButtonItem&) {
            if (auto self = owner()) self->toggleDayDetailView();
        }));
}

}  // namespace

void WindStoryboard::registerScenes(const std::string& storyboard) {
    HorizontalBarCollectionViewController::registerScene(storyboard);
    Storyboard::registerScene<Page>(storyboard, Page::kStoryboardIdentifier,
                                    {.view = [](Page& page, pf::ui::View&, NibBuilder& builder) {
                                        // The page brings its own table, so this callback only
                                        // adds prototypes to it and leaves the view it is handed
                                        // unused.
                                        auto& table = page.tableView();
                                        prototype<WindObsCellView>(table, WindObsCellView::kReuseIdentifier);
                                        prototype<WindHorizontalBarCellView>(table, Page::kBarCellIdentifier);
                                        prototype<WindDayCellView>(table, WindDayCellView::kReuseIdentifier, Page::kDaySegue);
                                        page.setHeader(builder.make<pf::ui::View>());
                                    }});
    // No content is given for this navigation controller; the page pushes the settings screen into
    // it while the help segue is being prepared.
    Storyboard::registerScene<pf::ui::NavigationController>(storyboard, Page::kHelpNavigationIdentifier);
    // The identifier is the one set on the day cell prototype above, which is how a tap on a day
    // row finds this segue.
    Storyboard::registerSegue(storyboard, {.identifier = Page::kDaySegue,
                                           .source = Page::kStoryboardIdentifier,
                                           .destination = WindDayViewController::kStoryboardIdentifier});
    Storyboard::registerScene<WindDayViewController>(storyboard, WindDayViewController::kStoryboardIdentifier,
                                                     {.view = buildDayScreen});
    WindDayDetailController::registerNib();
    ForecastStoryboard::registerHourScenes(storyboard);
    Storyboard::registerSegue(storyboard, {.identifier = WindDayViewController::kHourSegue,
                                           .source = WindDayViewController::kStoryboardIdentifier,
                                           .destination = WeatherHourDetailViewController::kStoryboardIdentifier});
    // Being modal, the help has a presenting controller, which its Stop button asks to dismiss it.
    Storyboard::registerSegue(storyboard, {.identifier = Page::kHelpSegue,
                                           .source = Page::kStoryboardIdentifier,
                                           .destination = Page::kHelpNavigationIdentifier,
                                           .kind = pf::ui::SegueKind::Modal});
}

}  // namespace app
