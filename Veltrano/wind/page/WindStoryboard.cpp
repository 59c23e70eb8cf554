#include "Veltrano/wind/page/WindStoryboard.h"

#include "Veltrano/wind/bars/HorizontalBarCollectionViewController.h"
#include "Veltrano/wind/common/WindHorizontalBarCellView.h"
#include "Veltrano/wind/day/WindDayViewController.h"
#include "Veltrano/wind/page/WindDayCellView.h"
#include "Veltrano/wind/page/WindObsCellView.h"
#include "Veltrano/wind/page/WindThemeLocationViewController.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"

namespace app {
namespace {

using pf::ui::Nib;
using pf::ui::NibBuilder;
using pf::ui::Storyboard;
using Page = WindThemeLocationViewController;

template <class Cell>
void prototype(pf::ui::TableView& table, const std::string& identifier, const char* segue = nullptr) {
    table.registerCell(identifier, Nib::prototype<Cell>([identifier, segue](NibBuilder& builder) {
                           auto cell = builder.make<Cell>(identifier);
                           if (segue) cell->setSelectionSegue(segue);
                           return cell;
                       }));
}

}  // namespace

void WindStoryboard::registerScenes(const std::string& storyboard) {
    HorizontalBarCollectionViewController::registerScene(storyboard);
    Storyboard::registerScene<Page>(storyboard, Page::kStoryboardIdentifier,
                                    {.view = [](Page& page, pf::ui::View&, NibBuilder& builder) {
                                        auto& table = page.tableView();
                                        prototype<WindObsCellView>(table, WindObsCellView::kReuseIdentifier);
                                        prototype<WindHorizontalBarCellView>(table, Page::kBarCellIdentifier);
                                        prototype<WindDayCellView>(table, WindDayCellView::kReuseIdentifier, Page::kDaySegue);
                                        page.setHeader(builder.make<pf::ui::View>());
                                    }});
    Storyboard::registerScene<pf::ui::NavigationController>(storyboard, Page::kHelpNavigationIdentifier);
    Storyboard::registerSegue(storyboard, {.identifier = Page::kDaySegue,
                                           .source = Page::kStoryboardIdentifier,
                                           .destination = WindDayViewController::kStoryboardIdentifier});
    Storyboard::registerSegue(storyboard, {.identifier = Page::kHelpSegue,
                                           .source = Page::kStoryboardIdentifier,
                                           .destination = Page::kHelpNavigationIdentifier,
                                           .kind = pf::ui::SegueKind::Modal});
}

}  // namespace app
