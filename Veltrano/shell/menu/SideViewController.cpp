/*
 * Puts the side menu on screen: it registers the scene and the two cell kinds, dresses the table
 * and passes the table's questions on to its model. The rows are worked out when the constructor
 * creates that model. A tap asks the model for an action, which may hold a screen, a block or
 * nothing. The cells have to be registered in viewDidLoad before the table asks for its first one.
 */
#include "Veltrano/shell/menu/SideViewController.h"

#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/web/InfoViewController.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "platform/graphics/Image.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/VisualEffectView.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"

namespace app {

using namespace pf::ui;

namespace {

// The identifiers have to match those that SideViewModel::cellForTableView dequeues. Text colours
// are set here once per cell, because the model changes only the texts when a cell is reused.
void registerCells(TableView& table) {
    for (const auto& entry : {std::pair{"default", TableViewCell::Style::Default},
                              std::pair{"subtitle", TableViewCell::Style::Subtitle}}) {
        // Copied out of the loop's entry, since the table keeps the block and may run it long
        // after the list is gone.
        const TableViewCell::Style style = entry.second;
        table.registerCell(entry.first, [style](const std::string& id) {
            auto cell = std::make_shared<TableViewCell>(style, id);
            cell->textLabel().setTextColor(pf::Color::whiteColor());
            if (Label* detail = cell->detailTextLabel()) detail->setTextColor(pf::Color::colorWithWhite(0.85));
            return cell;
        });
    }
}

}  // namespace

void SideViewController::registerScenes(const std::string& storyboard, const std::string& imprintAddress) {
    // The model relies on these later: address rows load the modal web page's nib, Imprint makes
    // an InfoViewController and unread counts are drawn by OVBadge.
    OVWebViewController::registerNibs();
    InfoViewController::registerInterface(imprintAddress);
    OVBadge::registerNib();
    Storyboard::registerScene<NavigationController>(storyboard, kNavigationIdentifier,
                                                    {.setUp = [](NavigationController& navigation, NibBuilder&) {
                                                        // The controller takes its default source, so the
                                                        // stores are read when this block runs and not at
                                                        // registration.
                                                        navigation.setViewControllers({std::make_shared<SideViewController>()});
                                                    }});
}

SideViewController::SideViewController(SideMenuSource source) : TableViewController(TableView::Style::Plain), cm_(std::move(source)) {}

void SideViewController::viewDidLoad() {
    pf::AnalyticsSink::shared().logEvent(analytics::MenuTapped);
    setTitle(cm_.currentLocationName());
    addCloseControl();
    // The image view is held weakly, so this step is skipped when none was set or it is already
    // gone.
    if (ImageView* image = titleImage()) {
        // The radius is a fifth of the image's width: 60 wide gives 12, and no image gives 0.
        image->layer().setCornerRadius(image->image() ? image->image()->size().width / 5 : 0);
        image->setClipsToBounds(true);
    }
    TableView& table = tableView();
    registerCells(table);
    table.setTableFooterView(std::make_shared<View>());
    table.setEstimatedRowHeight(SideViewModel::kDefaultRowHeight);
    table.setTableHeaderView(std::make_shared<View>(pf::Rect{0, 0, 320, 15}));
    // The clear table lets the dark blur behind it show through. Cells and section headers copy
    // this colour from the table, so it has to be set before they are made.
    table.setBackgroundColor(pf::Color::clearColor());
    auto blur = std::make_shared<VisualEffectView>(BlurEffect(BlurEffect::Style::Dark));
    blur->setBackgroundColor(Colors::background().colorWithAlphaComponent(0.4));
    table.setBackgroundView(blur);
}

// The menu's own way out, for a user who wants none of its rows.
void SideViewController::addCloseControl() {
    // The button hangs on this controller's own navigation item, so a strong capture would form a
    // cycle and keep the menu alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    navigationItem().setLeftBarButtonItem(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Stop, [weak](BarButtonItem&) {
        if (auto self = std::dynamic_pointer_cast<SideViewController>(weak.lock())) self->dismiss();
    }));
}

unsigned SideViewController::supportedInterfaceOrientations() const { return InterfaceOrientationMaskPortrait; }

void SideViewController::dismiss() { dismissViewController(true); }

std::optional<int> SideViewController::numberOfSectionsInTableView(TableView&) { return static_cast<int>(cm_.sections().size()); }

int SideViewController::numberOfRowsInSection(TableView&, int section) {
    // An unknown section has no rows; the check also keeps the index below within the vector.
    if (section < 0 || section >= static_cast<int>(cm_.sections().size())) return 0;
    return static_cast<int>(cm_.sections()[static_cast<std::size_t>(section)].size());
}

std::optional<double> SideViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    return cm_.rowHeightAtIndexPath(indexPath);
}

std::shared_ptr<TableViewCell> SideViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    return cm_.cellForTableView(table, indexPath);
}

std::shared_ptr<View> SideViewController::viewForHeaderInSection(TableView& table, int section) {
    return cm_.headerViewForTableView(table, section);
}

std::optional<double> SideViewController::heightForHeaderInSection(TableView&, int section) {
    return cm_.headerHeightForSection(section);
}

void SideViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // Asking for the action is more than a read: it builds the screen, may send an analytics event
    // and, for Contact, may open an address through the application. Ask once per tap.
    SideViewModel::Action action = cm_.rowActionAtIndexPath(indexPath);
    if (auto* screen = std::get_if<std::shared_ptr<ViewController>>(&action)) {
        // The local action is gone by the time the dismissal completes, so the completion block
        // holds its own shared pointer and keeps the screen alive until it is presented.
        auto shown = *screen;
        dismissViewController(true, [shown] { AppDelegate::presentViewController(shown, true); });
    } else if (auto* block = std::get_if<std::function<void()>>(&action)) {
        // Copied for the same reason: the pointer leads into the local action.
        auto run = *block;
        dismissViewController(true, [run] { run(); });
    }
}

}  // namespace app
