/*
 * Drives the webcam list, the More tab and the news list on one HostPhone and has a picture of
 * each written. A screen is shown, the report waits until its table holds what the picture needs,
 * and then the printed line and the picture follow. The webcam list is presented over an empty
 * root controller and dismissed before the More tab takes its place; the news list is reached
 * through a row of the More tab, so that order is fixed. A missing screen, a list that stays empty
 * or a failed picture ends the run there, and the later pictures are not made.
 */
#include "tools/host/MediaReport.h"

#include <functional>
#include <iostream>
#include <memory>

#include "Veltrano/media/more/CategoryCellView.h"
#include "Veltrano/media/more/MoreViewController.h"
#include "Veltrano/media/news/RSSViewCell.h"
#include "Veltrano/media/news/WeatherNewsViewController.h"
#include "Veltrano/shell/interface/AsyncImageView.h"
#include "Veltrano/media/screens/MediaScreens.h"
#include "Veltrano/media/webcams/WebCamProvider.h"
#include "Veltrano/media/webcams/WebcamCell.h"
#include "Veltrano/media/webcams/WebcamViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "platform/ui/web/BrowserViewController.h"
#include "tools/host/HostPhone.h"
#include "tools/host/HostTexts.h"
#include "tools/host/PictureWriter.h"

namespace host {
namespace {

using pf::ui::IndexPath;

// The last row is left out of the check: with 5 rows, rows 0 to 3 must be webcam cells that hold
// an image. A table of no rows or one row answers false, so a list that has not filled yet is not
// taken for a finished one.
bool picturesIn(pf::ui::TableView& table) {
    const int rows = table.numberOfRowsInSection(0);
    for (int i = 0; i + 1 < rows; ++i) {
        auto* row = dynamic_cast<app::WebcamCell*>(table.cellForRowAtIndexPath(IndexPath{0, i}).get());
        if (!row || !row->myImageView().image()) return false;
    }
    return rows > 1;
}

// Whether no row of the table's first section still downloads its picture.
template <typename Row>
bool picturesSettled(pf::ui::TableView& table) {
    // Asks about running downloads, not about images: a row that ended without a picture counts as
    // settled, as do rows of another cell type and an empty table.
    for (int i = 0; i < table.numberOfRowsInSection(0); ++i) {
        auto* row = dynamic_cast<Row*>(table.cellForRowAtIndexPath(IndexPath{0, i}).get());
        if (row && row->myImageView().isDownloading()) return false;
    }
    return true;
}

// The false is there to be returned by the caller, so that a step can report and leave in one
// statement.
bool fail(const char* what) {
    std::cerr << "host: " << what << "\n";
    return false;
}

}  // namespace

bool MediaReport::print(std::ostream& out) const {
    out << "\n" << HostTexts::text("Webcams, news and the More tab") << "\n";
    auto store = app::DataStore::current();
    if (!store) return fail("media: no central store");
    app::MediaScreens::registerInterface(store->context().settings);
    HostPhone phone(pictures_);

    auto root = std::make_shared<pf::ui::ViewController>();
    phone.show(root);
    auto presented = app::MediaScreens::presentWebcams(*root);
    // Either cast may give null, for a missing controller as for one of another type; both cases
    // end in the single check below.
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(presented.get());
    auto* webcams = navigation ? dynamic_cast<app::WebcamViewController*>(navigation->topViewController()) : nullptr;
    if (!webcams) return fail("media: no webcam list");
    if (!phone.waitFor([&] { return picturesIn(webcams->tableView()); }, kLimitSeconds))
        return fail("media: the webcams did not arrive");
    const auto place = store->cityObject();
    out << "  " << HostTexts::format("Webcams near %@: %@", place ? place->name().value_or("?") : "?",
                                    webcams->webcamProviders().front()->getWebCams().size())
        << "\n";
    if (!phone.write(out_ / "webcams.png")) return fail("media: webcams.png not written");
    // The list has to be gone before the same phone shows the next screen, and settling lets the
    // dismissal run to its end.
    root->dismissViewController(false);
    phone.settle();

    auto tab = pf::ui::Storyboard::named(app::MediaScreens::kMoreStoryboard)->instantiateInitialViewController();
    auto* tabNavigation = dynamic_cast<pf::ui::NavigationController*>(tab.get());
    phone.show(tab);
    auto* more = tabNavigation ? dynamic_cast<app::MoreViewController*>(tabNavigation->topViewController()) : nullptr;
    // The null check comes first because the waiting condition dereferences the controller.
    if (!more || !phone.waitFor([&] { return more->tableView().numberOfSections() > 0; }, kLimitSeconds))
        return fail("media: the More tab stayed empty");
    out << "  " << HostTexts::format("More tab: %@ sections", more->sections().size()) << "\n";
    // Its rows' pictures in first, as for the news below.
    phone.waitFor([&] { return picturesSettled<app::CategoryCellView>(more->tableView()); }, kLimitSeconds);
    // The answer of the wait above is not looked at: pictures that are still loading at the limit
    // do not stop the report, which then shows the tab as it is.
    if (!phone.write(out_ / "more.png")) return fail("media: more.png not written");

    // Taps as the table hands them on: the host's clock is real, the driver's runs virtual.
    more->didSelectRowAtIndexPath(more->tableView(), IndexPath{0, 0});
    phone.settle();
    // The tapped row opens on the tab's own navigation controller, so the news list is now its top
    // controller. Any other controller there gives null and ends with the same message as an empty
    // list.
    auto* news = dynamic_cast<app::WeatherNewsViewController*>(tabNavigation->topViewController());
    if (!news || !phone.waitFor([&] { return !news->content().empty(); }, kLimitSeconds))
        return fail("media: the news list stayed empty");
    // Its pictures in first, then the first article read as a tap reads it: the row selected.
    phone.waitFor([&] { return picturesSettled<app::RSSViewCell>(news->tableView()); }, kLimitSeconds);
    news->tableView().selectRowAtIndexPath(IndexPath{0, 0}, false, pf::ui::TableView::ScrollPosition::None);
    news->didSelectRowAtIndexPath(news->tableView(), IndexPath{0, 0});
    phone.settle();
    // Without a browser only the printed line is missing; the news picture is still written.
    if (auto* browser = dynamic_cast<pf::ui::BrowserViewController*>(news->presentedViewController())) {
        out << "  " << HostTexts::format("Article opened: %@", browser->url()) << "\n";
        browser->finish();
    }
    phone.settle();
    if (!phone.write(out_ / "news.png")) return fail("media: news.png not written");
    // The tab's controllers leave the window before the local pointers to them go.
    phone.window().setRootViewController(nullptr);
    return true;
}

}  // namespace host
