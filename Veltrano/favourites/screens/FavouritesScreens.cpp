/*
 * Registers the favourites screens in code, as scenes under one storyboard name.
 * registerInterface() is the entry and must run before a scene is asked for. Each scene's closure
 * runs later, when its view is built: it creates the views, hands them to the controller through
 * its setters and connects the controls to its methods. The actions hold their screen weakly and
 * do nothing once it is gone.
 */
#include "Veltrano/favourites/screens/FavouritesScreens.h"

#include <utility>

#include "Veltrano/favourites/cells/FavoriteCell.h"
#include "Veltrano/favourites/common/FavouritesImages.h"
#include "Veltrano/favourites/common/FavouritesTexts.h"
#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "Veltrano/favourites/list/OVFavoritesViewController.h"
#include "Veltrano/favourites/map/MapViewController.h"
#include "Veltrano/favourites/search/AddCityViewController.h"
#include "Veltrano/favourites/search/SearchResultsCell.h"
#include "Veltrano/shell/interface/OVButton.h"
#include "Veltrano/shell/store/AppSettings.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/map/MapView.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"

namespace app {

// The rows are taken by value and moved along into the closure of the favourites scene, which
// needs them long after this call has returned.
void FavouritesScreens::registerInterface(const AppSettings&, std::vector<LookRow> rows) {
    using pf::ui::NibBuilder;
    FavoriteDetailViewController::registerNib();
    pf::ui::Storyboard::registerScene<AddCityViewController>(
        kStoryboard, kAddCityIdentifier,
        {.view = [](AddCityViewController& search, pf::ui::View&, NibBuilder&) {
            // Registers the search cell under the identifier that the cell itself is also built
            // with, so the two must stay the same.
            search.tableView().registerCell(
                AddCityViewController::kCellIdentifier,
                pf::ui::Nib::prototype<SearchResultsCell>([](NibBuilder& builder) {
                    auto cell = builder.make<SearchResultsCell>(AddCityViewController::kCellIdentifier);
                    cell->setAccessoryType(pf::ui::TableViewCell::AccessoryType::DetailDisclosureButton);
                    return cell;
                }));
        }});
    registerMap();
    registerFavorites(std::move(rows));
}

// Builds the list screen: a table filling the root view, a toolbar over its lower edge and two
// navigation bar buttons.
void FavouritesScreens::registerFavorites(std::vector<LookRow> rows) {
    using pf::ui::BarButtonItem;
    using pf::ui::NibBuilder;
    pf::ui::Storyboard::registerScene<OVFavoritesViewController>(
        kStoryboard, kFavoritesIdentifier,
        {.view = [rows = std::move(rows)](OVFavoritesViewController& screen, pf::ui::View& root, NibBuilder& builder) {
            // The controls are owned by the screen's own views, so a strong pointer in their
            // actions would keep the screen alive.
            std::weak_ptr<OVFavoritesViewController> weak =
                std::dynamic_pointer_cast<OVFavoritesViewController>(screen.shared_from_this());
            // Turns a member function without arguments into a bar button action. The pointer is
            // locked at each tap, and get() is needed because shared_ptr has no ->* operator.
            const auto act = [weak](void (OVFavoritesViewController::*action)()) {
                return [weak, action](BarButtonItem&) {
                    if (auto self = weak.lock()) (self.get()->*action)();
                };
            };
            const pf::Rect bounds = root.bounds();
            const double bar = pf::ui::Toolbar::kHeight;
            // Covers the whole root view, including the strip where the toolbar is added later and
            // so lies on top.
            auto content = builder.make<pf::ui::View>(bounds);
            content->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleHeight);
            root.addSubview(content);
            auto table = builder.make<pf::ui::TableView>(content->bounds(), pf::ui::TableView::Style::Plain);
            table->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleHeight);
            table->setRowHeight(FavoriteCell::kRowHeight);
            content->addSubview(table);
            screen.setContentView(content);
            screen.setTableView(table);
            // Both looks' rows carry the detail button, which knows its row.
            const auto withDetail = [weak](std::shared_ptr<pf::ui::TableViewCell> cell) {
                // Each cell gets its own button, as a view can have only one superview. The action
                // is given a plain Control, so it is cast back to OVButton before
                // showFavoriteDetail() can use it.
                auto detail = std::make_shared<OVButton>(pf::Rect{0, 0, 32, 32}, pf::ui::Button::Type::DetailDisclosure);
                detail->setTintColor(pf::Color::whiteColor());
                detail->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control& control, const pf::ui::Event*) {
                    auto self = weak.lock();
                    auto* button = dynamic_cast<OVButton*>(&control);
                    if (self && button) self->showFavoriteDetail(*button);
                });
                cell->setAccessoryView(detail);
                return cell;
            };
            // The standard row has a fixed identifier; the rows passed in are registered beside
            // it, under their own.
            table->registerCell(OVFavoritesViewController::kCellIdentifier, [withDetail](const std::string& identifier) {
                return withDetail(std::make_shared<FavoriteCell>(pf::ui::TableViewCell::Style::Default, identifier));
            });
            for (const LookRow& row : rows) {
                // The maker is copied into the prototype, so the table can build cells without
                // referring back to the list of rows.
                table->registerCell(row.identifier, pf::ui::Nib::prototype<pf::ui::TableViewCell>(
                                                        [withDetail, make = row.make](NibBuilder& cells) {
                                                            return withDetail(make(cells));
                                                        }));
                // Heights are kept by identifier, as these rows may differ from the table's
                // default row height.
                screen.setRowHeight(row.identifier, row.height);
            }

            // Sits at the bottom edge: in a root 600 high, a bar of 44 would start at 556. The
            // flexible top margin keeps it there when the height changes.
            auto toolbar = builder.make<pf::ui::Toolbar>(pf::Rect{0, bounds.height - bar, bounds.width, bar});
            toolbar->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleTopMargin);
            root.addSubview(toolbar);
            // List is segment 0 and Map segment 1. The first is selected before the action is
            // attached, so setting up cannot call switchView().
            auto segments = builder.make<pf::ui::SegmentedControl>(std::vector<pf::ui::SegmentedControl::Item>{
                {FavouritesTexts::localized("List"), nullptr}, {FavouritesTexts::localized("Map"), nullptr}});
            segments->setSelectedSegmentIndex(0);
            segments->sizeToFit();
            segments->addTarget(pf::ui::Control::ValueChanged, [weak](pf::ui::Control&, const pf::ui::Event*) {
                if (auto self = weak.lock()) self->switchView();
            });
            // Has its own closure instead of act(), because toggleEditing() also takes the button
            // that was tapped.
            auto edit = BarButtonItem::withImage(FavouritesImages::named("tpl_sort-list"), BarButtonItem::Style::Plain,
                                                 [weak](BarButtonItem& sender) {
                                                     if (auto self = weak.lock()) self->toggleEditing(&sender);
                                                 });
            auto locate = BarButtonItem::withImage(FavouritesImages::named("tpl_locate"), BarButtonItem::Style::Plain,
                                                   act(&OVFavoritesViewController::locateMe));
            auto done = BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Done,
                                                      act(&OVFavoritesViewController::dismiss));
            // Makes a new spacer at each call, as the toolbar needs two separate ones. They share
            // the free width and push the segments away from the buttons on both sides.
            const auto flexible = [] { return BarButtonItem::withSystemItem(BarButtonItem::SystemItem::FlexibleSpace); };
            toolbar->setItems({edit, flexible(), BarButtonItem::withCustomView(segments), flexible(), locate, done});
            screen.setToolbar(toolbar);
            screen.setSegmentedControl(segments);
            screen.setEditButton(edit);

            auto help = BarButtonItem::withTitle(FavouritesTexts::localized("Help"), BarButtonItem::Style::Plain,
                                                 act(&OVFavoritesViewController::showHelp));
            auto add = BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Add,
                                                     act(&OVFavoritesViewController::showSearch));
            screen.setHelpButton(help);
            screen.setAddFavButton(add);
            // These two go to the navigation bar, while the screen also keeps them through the
            // setters above.
            screen.navigationItem().setLeftBarButtonItem(help);
            screen.navigationItem().setRightBarButtonItem(add);
            // The list ends above the toolbar's top edge only through its inset: it runs under it.
        }});
}

// Builds the map screen: a map filling the root view, the map type switcher, and the buttons for
// closing and searching.
void FavouritesScreens::registerMap() {
    using pf::ui::NibBuilder;
    pf::ui::Storyboard::registerScene<MapViewController>(
        kStoryboard, kMapIdentifier,
        {.view = [](MapViewController& map, pf::ui::View& root, NibBuilder& builder) {
            std::weak_ptr<MapViewController> weak = std::dynamic_pointer_cast<MapViewController>(map.shared_from_this());
            auto mapview = builder.make<pf::ui::MapView>(root.bounds());
            mapview->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleHeight);
            root.addSubview(mapview);
            // The outlets are set here so that viewDidLoad() finds them when it sets the map's
            // delegate and the segment titles.
            map.setMapview(mapview);
            // The titles are plain here, as viewDidLoad() puts the localized ones in. Their order
            // decides the index that mapSwitched() reads: 0 standard, 1 satellite, 2 hybrid.
            auto switcher = builder.make<pf::ui::SegmentedControl>(
                std::vector<pf::ui::SegmentedControl::Item>{{"Map", nullptr}, {"Satellite", nullptr}, {"Hybrid", nullptr}});
            switcher->setSelectedSegmentIndex(0);
            switcher->sizeToFit();
            switcher->addTarget(pf::ui::Control::ValueChanged, [weak](pf::ui::Control& control, const pf::ui::Event*) {
                auto screen = weak.lock();
                auto* segments = dynamic_cast<pf::ui::SegmentedControl*>(&control);
                // Both checks are needed: the screen may be gone, and the sender comes in as a
                // plain Control.
                if (screen && segments) screen->mapSwitched(*segments);
            });
            // Only handed to the screen and not added to the root view, so that a container can
            // show it as its title view.
            map.setMapSwitcher(switcher);
            map.setDoneButton(pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Done, [weak](auto&) {
                if (auto screen = weak.lock()) screen->dismiss();
            }));
            auto find = pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Search, [weak](auto&) {
                if (auto screen = weak.lock()) screen->findClosestLocation();
            });
            // Starts disabled because a search needs a pin; dropPin() enables it through the
            // outlet set on the next line.
            find->setEnabled(false);
            map.setFindStationButton(find);
            map.navigationItem().setRightBarButtonItem(find);
        }});
}

}  // namespace app
