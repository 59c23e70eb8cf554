/*
 * Sets up the More tab, the news list and the webcam list as storyboard scenes, and puts the
 * webcam list and the photo tagger on screen. Each scene is registered under a storyboard name and
 * an identifier, with closures that add its bar buttons, cell prototypes or child screens. The
 * navigation scenes instantiate their root by identifier from their own storyboard, so the
 * identifiers must agree on both sides. registerInterface has to run before the presenting
 * methods, because they look up what it registered.
 */
#include "Veltrano/media/screens/MediaScreens.h"

#include "Veltrano/media/common/MediaTexts.h"
#include "Veltrano/media/more/CategoryCellView.h"
#include "Veltrano/media/more/MoreViewController.h"
#include "Veltrano/media/news/RSSViewCell.h"
#include "Veltrano/media/news/WeatherNewsViewController.h"
#include "Veltrano/media/photos/PhotoTaggerViewController.h"
#include "Veltrano/media/webcams/LoadMoreCell.h"
#include "Veltrano/media/webcams/WebcamCell.h"
#include "Veltrano/media/webcams/WebcamViewController.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"

namespace app {
namespace {

// The More tab's glyph: three dots in a row, drawn once.
std::shared_ptr<const pf::Image> moreIcon() {
    // The static keeps the result of the first call, even a null from a failed drawing. The dots
    // are 5 wide and start at 3, 11.5 and 20, which leaves gaps of 3.5 between them and 3 at
    // either side of the 28 points.
    static const std::shared_ptr<const pf::Image> icon = [] {
        auto drawn = pf::ImageRenderer({28, 28}, 2).image([](pf::GraphicsContext& context) {
            context.setFillColor(pf::Color::blackColor());
            for (const double x : {3.0, 11.5, 20.0}) context.fillEllipse({x, 11, 5, 5});
        });
        return drawn ? std::make_shared<const pf::Image>(std::move(*drawn)) : nullptr;
    }();
    return icon;
}

using pf::ui::NavigationController;
using pf::ui::NibBuilder;
using pf::ui::Storyboard;

// Registers a cell class under its reuse identifier. The closure keeps the bare pointer, so the
// identifier must outlive the registration, as the static constants passed here do.
template <class Cell>
void prototype(pf::ui::TableView& table, const char* identifier) {
    table.registerCell(identifier, pf::ui::Nib::prototype<Cell>([identifier](NibBuilder& builder) {
                           return builder.make<Cell>(identifier);
                       }));
}

// The screen must already be owned by a shared pointer. Button handlers capture the weak result,
// because a strong one would let the screen's own bar button keep the screen alive.
template <class Screen>
std::weak_ptr<Screen> weakOf(Screen& screen) {
    return std::dynamic_pointer_cast<Screen>(screen.shared_from_this());
}

// Runs once for the More storyboard and once for the menu's, so the list can be found under the
// same identifier in both.
void registerNewsList(const char* storyboard) {
    Storyboard::registerScene<WeatherNewsViewController>(
        storyboard, MediaScreens::kNewsListIdentifier,
        {.setUp =
             [](WeatherNewsViewController& news, NibBuilder&) {
                 auto weak = weakOf(news);
                 news.navigationItem().setRightBarButtonItem(pf::ui::BarButtonItem::withTitle(
                     MediaTexts::localized("Read all"), pf::ui::BarButtonItem::Style::Plain, [weak](auto&) {
                         if (auto screen = weak.lock()) screen->readAllButtonPressed();
                     }));
             },
         .view = [](WeatherNewsViewController& news, pf::ui::View&, NibBuilder&) {
             prototype<RSSViewCell>(news.tableView(), RSSViewCell::kReuseIdentifier);
         }});
}

void registerMore() {
    Storyboard::registerScene<MoreViewController>(
        MediaScreens::kMoreStoryboard, "moreViewController",
        {.view = [](MoreViewController& more, pf::ui::View&, NibBuilder&) {
            // One cell class serves two identifiers, and each needs its own registration to be
            // dequeued by that name.
            prototype<CategoryCellView>(more.tableView(), CategoryCellView::kNewsCell);
            prototype<CategoryCellView>(more.tableView(), CategoryCellView::kCategoryCell);
        }});
    Storyboard::registerScene<NavigationController>(
        MediaScreens::kMoreStoryboard, MediaScreens::kNavigationIdentifier,
        {.setUp = [](NavigationController& navigation, NibBuilder& builder) {
            navigation.setViewControllers(
                {builder.storyboard()->instantiateViewControllerWithIdentifier("moreViewController")});
            navigation.tabBarItem().setTitle(MediaTexts::localized("More"));
            navigation.tabBarItem().setImage(moreIcon());
        }});
    Storyboard::setInitialScene(MediaScreens::kMoreStoryboard, MediaScreens::kNavigationIdentifier);
    registerNewsList(MediaScreens::kMoreStoryboard);
}

void registerWebcams() {
    Storyboard::registerScene<WebcamViewController>(
        MediaScreens::kWebcamStoryboard, MediaScreens::kWebcamListIdentifier,
        {.setUp =
             [](WebcamViewController& list, NibBuilder&) {
                 auto weak = weakOf(list);
                 list.navigationItem().setLeftBarButtonItem(pf::ui::BarButtonItem::withSystemItem(
                     pf::ui::BarButtonItem::SystemItem::Stop, [weak](auto&) {
                         if (auto screen = weak.lock()) screen->dismiss();
                     }));
             },
         .view = [](WebcamViewController& list, pf::ui::View&, NibBuilder&) {
             prototype<WebcamCell>(list.tableView(), WebcamCell::kReuseIdentifier);
             prototype<LoadMoreCell>(list.tableView(), LoadMoreCell::kReuseIdentifier);
         }});
    Storyboard::registerScene<NavigationController>(
        MediaScreens::kWebcamStoryboard, MediaScreens::kNavigationIdentifier,
        {.setUp = [](NavigationController& navigation, NibBuilder& builder) {
            navigation.setViewControllers(
                {builder.storyboard()->instantiateViewControllerWithIdentifier(MediaScreens::kWebcamListIdentifier)});
        }});
    // presentWebcams opens the initial scene, so this choice makes it show the navigation
    // controller rather than the bare list.
    Storyboard::setInitialScene(MediaScreens::kWebcamStoryboard, MediaScreens::kNavigationIdentifier);
}

}  // namespace

void MediaScreens::registerInterface(const AppSettings&) {
    OVWebViewController::registerNibs();
    OVBadge::registerNib();
    registerMore();
    registerNewsList(kMenuStoryboard);
    registerWebcams();
    PhotoTaggerViewController::registerNib();
}

// Null means that the storyboard or its initial scene could not be had and nothing was presented.
// Otherwise the result is the navigation controller around the list, not the list itself.
std::shared_ptr<pf::ui::ViewController> MediaScreens::presentWebcams(pf::ui::ViewController& from) {
    auto board = Storyboard::named(kWebcamStoryboard);
    auto navigation = board ? board->instantiateInitialViewController() : nullptr;
    if (!navigation) return nullptr;
    from.presentViewController(navigation, true);
    return navigation;
}

std::shared_ptr<pf::ui::ViewController> MediaScreens::presentPhotoTagger(pf::ui::ViewController& from,
                                                                        std::shared_ptr<vbase::LocationResult> location) {
    auto tagger = PhotoTaggerViewController::fromNib();
    // The location has to be in place before the presentation below. Without one the setter is
    // skipped and the tagger falls back to its own choice.
    if (location) tagger->setLocation(std::move(location));
    auto navigation = std::make_shared<NavigationController>(tagger);
    from.presentViewController(navigation, true);
    return navigation;
}

}  // namespace app
