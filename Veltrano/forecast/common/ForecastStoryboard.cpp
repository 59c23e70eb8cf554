/*
 * Registers the forecast scenes by identifier and builds in code the views that fill them. Each
 * registration hands Storyboard a controller type and, where the screen needs them, hooks that
 * fill a new screen: buildDayScreen assembles the table and the panel, while buildHourDetail
 * creates its views and leaves their frames to layoutHourDetail. The builders store what they make
 * in the screen, and the callbacks they install hold that screen weakly. Scenes and segues are
 * joined by name, so a segue and both its ends belong under the same storyboard.
 */
#include "Veltrano/forecast/common/ForecastStoryboard.h"

#include <numbers>

#include "Veltrano/forecast/common/TitleTexts.h"
#include "Veltrano/forecast/day/WeatherDayDetailController.h"
#include "Veltrano/forecast/day/WeatherDayDetailView.h"
#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/forecast/day/WeatherHourCellView.h"
#include "Veltrano/forecast/day/WeatherHourDetailCellView.h"
#include "Veltrano/forecast/hours/HourViewController.h"
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/forecast/obs/ObsLayout.h"
#include "Veltrano/forecast/obs/ObsViewController.h"
#include "Veltrano/forecast/page/AlertListTableController.h"
#include "Veltrano/forecast/warnings/AlertDetailViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/settings/SimpleHelpViewController.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"

namespace app {
namespace {

using pf::ui::Label;
using pf::ui::Nib;
using pf::ui::NibBuilder;
using pf::ui::Storyboard;
using pf::ui::View;

// The parent's view tree keeps the label, and the caller gets a plain pointer to store in an
// outlet. The label has no frame until layoutHourDetail gives it one.
Label* addLabel(View& parent, NibBuilder& builder, double size, bool bold = false,
                pf::TextAlignment alignment = pf::TextAlignment::Left) {
    auto label = builder.make<Label>();
    label->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(alignment);
    parent.addSubview(label);
    return label.get();
}

// A pointer standing straight up from the centre, for the pressure and humidity dials.
std::shared_ptr<const pf::Image> needle() {
    // The 44-point square matches the frame layoutHourDetail gives each dial, so the picture is
    // not stretched. Ring, pointer and hub are drawn around (22, 22), the middle of the square:
    // when the image view turns about its centre, the tip at (22, 5) runs on a circle of radius
    // 17, inside the ring of radius 20.
    auto image = pf::ImageRenderer({44, 44}, 2).image([](pf::GraphicsContext& context) {
        context.setStrokeColor(pf::Color::colorWithWhite(1, 0.5));
        context.setLineWidth(1.5);
        context.strokeEllipse({2, 2, 40, 40});
        context.setFillColor(pf::Color::whiteColor());
        context.beginPath();
        context.moveTo(22, 5), context.addLineTo(26, 22), context.addLineTo(18, 22);
        context.closePath();
        context.fillPath();
        context.fillEllipse({19, 19, 6, 6});
    });
    // Rendering can yield no image; the dials then get a null picture but keep their place in the
    // layout.
    return image ? std::make_shared<const pf::Image>(std::move(*image)) : nullptr;
}

void buildDayScreen(WeatherDayViewController& screen, View& view, NibBuilder& builder) {
    view.setBackgroundColor(Colors::background());
    auto table = builder.make<pf::ui::TableView>();
    // The screen keeps the table, the table its cell prototypes, and these the tap handler. A
    // strong pointer here would close that ring and the screen would never be freed.
    std::weak_ptr<pf::ui::ViewController> weak = screen.shared_from_this();
    // Each row's warning mark is wired once, when the row is made: one tap opens one detail.
    const auto wire = [weak](pf::ui::Button& mark) {
        mark.addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control& sender, const pf::ui::Event*) {
            if (auto owner = std::dynamic_pointer_cast<WeatherDayViewController>(weak.lock())) owner->alertButtonAction(sender);
        });
    };
    // The prototype copies wire because rows are made after this function has returned. The
    // identifier goes both to the table and to the cell, and the two must match for a row to be
    // reused.
    table->registerCell(WeatherHourCellView::kReuseIdentifier, Nib::prototype<WeatherHourCellView>([wire](NibBuilder& rows) {
        auto cell = rows.make<WeatherHourCellView>(WeatherHourCellView::kReuseIdentifier);
        wire(cell->alertView());
        return cell;
    }));
    table->registerCell(WeatherHourDetailCellView::kReuseIdentifier, Nib::prototype<WeatherHourDetailCellView>([wire](NibBuilder& rows) {
        auto cell = rows.make<WeatherHourDetailCellView>(WeatherHourDetailCellView::kReuseIdentifier);
        wire(cell->alertView());
        return cell;
    }));
    auto panel = builder.make<WeatherDayDetailView>();
    auto shadow = builder.make<View>();
    shadow->setBackgroundColor(pf::Color::colorWithWhite(0, 0.25));
    // Later subviews lie above earlier ones, so the panel and the shadow are drawn over the table.
    view.addSubview(table);
    view.addSubview(panel);
    view.addSubview(shadow);
    screen.tableView = table;
    screen.dayDetailView = panel;
    screen.dayDetailViewShadow = shadow.get();
    screen.dayDetailViewHeightConstraint = WeatherDayDetailView::kHeight;
    screen.titleView = TitleTexts::make();
}

// Works from the current bounds and safe area, so it can run again after a size change.
// buildHourDetail must have filled the outlets first: apart from the wind view and the dials they
// are used without a null check.
void layoutHourDetail(WeatherHourDetailViewController& screen) {
    auto& o = screen.outlets();
    const pf::Rect bounds = screen.view().bounds();
    const double top = screen.view().safeAreaInsets().top + 32;
    const double w = bounds.width;
    o.symbol->setFrame({16, top, 96, 96});
    o.tt->setFrame({124, top, w - 140, 42});
    o.ttLabel->setFrame({124, top + 42, w - 140, 16});
    o.wc->setFrame({124, top + 62, 70, 24});
    o.wcLabel->setFrame({196, top + 66, w - 212, 16});
    // Only the height survives from the earlier frame, raised to 20 points if it is less; position
    // and width are computed anew.
    const pf::Rect text = o.weatherDescription->frame();
    o.weatherDescription->setFrame({16, top + 104, w - 32, std::max(20.0, text.height)});
    // Four equal columns lie between side margins of 16. A width of 352 gives cells of 80, so
    // column 1 starts at 96 and its dial at 96 + 40 - 22 = 114.
    const double cell = (w - 32) / 4;
    const auto tile = [&](int column, double y, View* dial, Label* value, Label* caption) {
        const double x = 16 + cell * column;
        if (dial) dial->setFrame({x + cell / 2 - 22, y, 44, 44});
        value->setFrame({x, y + 48, cell, 20});
        caption->setFrame({x, y + 68, cell, 30});
    };
    const double gridTop = top + 150;
    if (o.windView) o.windView->setFrame({16 + cell / 2 - 22, gridTop, 44, 44});
    o.windLabel->setFrame({16, gridTop + 48, cell, 20});
    tile(1, gridTop, o.pressureArrow, o.ppp, o.pppLabel);
    tile(2, gridTop, o.humidityArrow, o.rh, o.rhLabel);
    tile(3, gridTop, nullptr, o.cloud, o.cloudLabel);
    const double second = gridTop + 104;
    // These tiles have no dial, so they move up by 44 to close the gap tile leaves for one. Their
    // values land at gridTop + 60 + 48 = gridTop + 108, ten points below the first row's captions,
    // which end at gridTop + 98.
    tile(0, second - 44, nullptr, o.prrr, o.prrrLabel);
    tile(1, second - 44, nullptr, o.rrr, o.rrrLabel);
    tile(2, second - 44, nullptr, o.sun, o.sunLabel);
    const double bars = second + 64;
    // The bars take the height that is left, less 30 points for the scale text, within 40 to 110.
    // With bars at 370, a screen height of 480 gives 80, while 667 would give 267 and is cut to
    // 110.
    const double barHeight = std::max(40.0, std::min(110.0, bounds.height - bars - 30));
    // The outlet is the coloured fill, and the frame goes to the outline around it. The factors
    // 2.5 and 1.5 are the middles of columns 2 and 1, which puts the bars under the sun and rrr
    // tiles.
    o.sunBar->superview()->setFrame({16 + cell * 2.5 - 14, bars, 28, barHeight});
    o.rainBar->superview()->setFrame({16 + cell * 1.5 - 14, bars, 28, barHeight});
    o.sunScale->setFrame({16 + cell * 2.5 - 34, bars + barHeight + 2, 68, 16});
    o.rainScale->setFrame({16 + cell * 1.5 - 34, bars + barHeight + 2, 68, 16});
}

void buildHourDetail(WeatherHourDetailViewController& screen, View& view, NibBuilder& builder) {
    auto& o = screen.outlets();
    o.titleView = TitleTexts::make();
    auto symbol = builder.make<pf::ui::ImageView>();
    view.addSubview(symbol);
    o.symbol = symbol.get();
    o.tt = addLabel(view, builder, 34, true);
    o.wc = addLabel(view, builder, 20, true);
    // Looping over the outlets' addresses lets one body create and assign each label. A long value
    // may shrink to 60 percent, from 15 to 9 points, before it is cut off.
    for (Label** value : {&o.ppp, &o.prrr, &o.rrr, &o.rh, &o.sun, &o.cloud}) {
        *value = addLabel(view, builder, 15, true, pf::TextAlignment::Center);
        (*value)->setAdjustsFontSizeToFitWidth(true);
        (*value)->setMinimumScaleFactor(0.6);
    }
    o.ttLabel = addLabel(view, builder, 12);
    o.wcLabel = addLabel(view, builder, 12);
    // Two lines are allowed because tile gives a caption 30 points of height, enough for 11-point
    // text to wrap once.
    for (Label** caption : {&o.cloudLabel, &o.sunLabel, &o.prrrLabel, &o.pppLabel, &o.rhLabel, &o.rrrLabel, &o.windLabel}) {
        *caption = addLabel(view, builder, 11, false, pf::TextAlignment::Center);
        (*caption)->setNumberOfLines(2);
    }
    o.windLabel->setText("");
    o.weatherDescription = addLabel(view, builder, 15);
    o.weatherDescription->setNumberOfLines(0);
    auto wind = builder.make<OVWindArrow>(OVWindArrow::NibParts{});
    view.addSubview(wind);
    o.windView = wind.get();
    // One picture serves both dials, but each gets its own image view so that they can turn
    // separately.
    const auto dial = needle();
    for (pf::ui::ImageView** arrow : {&o.pressureArrow, &o.humidityArrow}) {
        auto made = builder.make<pf::ui::ImageView>(dial);
        view.addSubview(made);
        *arrow = made.get();
    }
    // Returns the inner bar, not the outline that clips it. The layout reaches the outline through
    // the bar's superview, so no other view may be put between the two.
    const auto track = [&](const pf::Color& fill) {
        auto outline = builder.make<View>();
        outline->setBackgroundColor(pf::Color::colorWithWhite(1, 0.15));
        outline->setClipsToBounds(true);
        auto bar = builder.make<View>();
        bar->setBackgroundColor(fill);
        outline->addSubview(bar);
        view.addSubview(outline);
        return bar.get();
    };
    o.sunBar = track(Colors::ovYellow());
    o.rainBar = track(Colors::rain());
    o.sunScale = addLabel(view, builder, 11, false, pf::TextAlignment::Center);
    o.rainScale = addLabel(view, builder, 11, false, pf::TextAlignment::Center);
    // The layout reads the outlets, so it is installed after they have been filled.
    screen.layout = layoutHourDetail;
    std::weak_ptr<pf::ui::ViewController> weak = screen.shared_from_this();
    // Each direction gets its own recognizer, whose handler captured that direction and so need
    // not ask which way the swipe went. The view keeps the recognizers, hence the weak pointer to
    // the screen.
    for (const unsigned direction : {pf::ui::SwipeGestureRecognizer::Up, pf::ui::SwipeGestureRecognizer::Down}) {
        auto swipe = std::make_shared<pf::ui::SwipeGestureRecognizer>([weak, direction](pf::ui::GestureRecognizer&) {
            auto owner = std::dynamic_pointer_cast<WeatherHourDetailViewController>(weak.lock());
            if (!owner) return;
            if (direction == pf::ui::SwipeGestureRecognizer::Up) owner->didSwipeUp();
            else owner->didSwipeDown();
        });
        swipe->setDirection(direction);
        view.addGestureRecognizer(swipe);
    }
}

}  // namespace

void ForecastStoryboard::registerAlerts() {
    // Neither scene passes a hook, so nothing is added to their views here.
    Storyboard::registerScene<AlertListTableController>(kAlerts, kAlertList);
    Storyboard::registerScene<AlertDetailViewController>(kAlerts, kAlertDetail);
    Storyboard::setInitialScene(kAlerts, kAlertList);
}

void ForecastStoryboard::registerHourScenes(const std::string& storyboard) {
    Storyboard::registerScene<WeatherHourDetailViewController>(
        storyboard, WeatherHourDetailViewController::kStoryboardIdentifier, {.view = buildHourDetail});
    Storyboard::registerScene<HourViewController>(
        storyboard, HourViewController::kStoryboardIdentifier,
        {.setUp = [](HourViewController& screen, NibBuilder&) { screen.titleView = TitleTexts::make(); },
         .view =
             [](HourViewController& screen, View&, NibBuilder&) {
                 // The rows are of the same class as the day screen's, but no tap action is
                 // attached to their warning marks here.
                 screen.tableView().registerCell(WeatherHourCellView::kReuseIdentifier,
                                                 Nib::prototype<WeatherHourCellView>([](NibBuilder& rows) {
                                                     return rows.make<WeatherHourCellView>(WeatherHourCellView::kReuseIdentifier);
                                                 }));
             }});
}

void ForecastStoryboard::registerScenes(const std::string& storyboard) {
    Storyboard::registerScene<WeatherDayViewController>(storyboard, WeatherDayViewController::kStoryboardIdentifier,
                                                        {.view = buildDayScreen});
    Storyboard::registerScene<WeatherDayDetailController>(storyboard, kDayPopup);
    // The segue names its target by identifier; registerHourScenes adds that scene under the same
    // storyboard just below.
    Storyboard::registerSegue(storyboard, {WeatherDayViewController::kHourDetailSegue, WeatherDayViewController::kStoryboardIdentifier,
                                           WeatherHourDetailViewController::kStoryboardIdentifier, pf::ui::SegueKind::Show});
    registerHourScenes(storyboard);
    Storyboard::registerScene<ObsViewController>(storyboard, ObsViewController::kStoryboardIdentifier,
                                                 {.view = [](ObsViewController& screen, View& view, NibBuilder& builder) {
                                                     ObsLayout::build(screen, view, builder, true);
                                                 }});
    SimpleHelpViewController::registerScene(storyboard);
    // The alerts go to their own fixed storyboard whatever name was passed in, so a call for a
    // second storyboard registers the same two scenes again.
    registerAlerts();
}

}  // namespace app
