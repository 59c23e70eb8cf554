/*
 * Builds the push's views in code and hands them to a controller. instantiate only stores a
 * callback in the controller; nothing is built until the controller's loadView runs it and so
 * reaches load. load makes the root view first, places the subviews by the root's bounds, adds
 * them, then connects the delegate and the chosen outlets. The controller's references are weak,
 * so it is the root's hold on the subviews that keeps them alive after load returns.
 */
#include "Briefcard/MainInterface.h"

#include <algorithm>

#include "Briefcard/NotificationViewController.h"
#include "Briefcard/TopAlignedLabel.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Label.h"

namespace briefcard {

namespace {

using pf::ui::View;

constexpr double kMargin = 16;
constexpr double kTitleHeight = 66;  // three lines of the title font
constexpr double kFooterHeight = 32;
constexpr double kSpinnerSide = 20;

std::shared_ptr<pf::ui::Label> makeTitle(double width) {
    auto title = std::make_shared<TopAlignedLabel>(pf::Rect{kMargin, kMargin, width - 2 * kMargin, kTitleHeight});
    title->setFont(pf::Font::boldSystemFontOfSize(17));
    title->setNumberOfLines(3);
    title->setLineBreakMode(pf::LineBreakMode::WordWrap);
    title->setAutoresizingMask(View::FlexibleWidth | View::FlexibleBottomMargin);
    return title;
}

std::shared_ptr<pf::ui::Label> makeFooter(double width, double height) {
    auto footer = std::make_shared<pf::ui::Label>(
        pf::Rect{kMargin, height - kFooterHeight - kMargin / 2, width - 2 * kMargin, kFooterHeight});
    footer->setFont(pf::Font::systemFontOfSize(13));
    footer->setTextColor(pf::Color::colorWithWhite(0.45));
    footer->setTextAlignment(pf::TextAlignment::Center);
    footer->setAdjustsFontSizeToFitWidth(true);
    footer->setMinimumScaleFactor(0.7);
    footer->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    return footer;
}

}  // namespace

std::shared_ptr<NotificationViewController> MainInterface::instantiate() { return instantiate(Outlets{}); }

std::shared_ptr<NotificationViewController> MainInterface::instantiate(Outlets outlets) {
    // The choices are captured by value because the callback runs after this call's parameter is
    // gone.
    return std::make_shared<NotificationViewController>(
        [outlets](NotificationViewController& controller) { load(controller, outlets); });
}

void MainInterface::load(NotificationViewController& controller, const Outlets& outlets) {
    // The qualified call runs the base version; a plain loadView would run the stored callback
    // again and recurse without end.
    controller.pf::ui::ViewController::loadView();
    View& root = *controller.viewIfLoaded();
    root.setBackgroundColor(pf::Color::colorWithWhite(1));
    const double width = root.bounds().width;
    const double height = root.bounds().height;

    auto title = makeTitle(width);
    const double webTop = kMargin + kTitleHeight + kMargin / 2;
    // At a height of 480 the web view starts at 90 and is 342 high, ending at 432, 8 above the
    // footer at 440. Below a height of 138 the difference is negative and is held at 0.
    const double webHeight = std::max(0.0, height - webTop - kFooterHeight - kMargin);
    auto web = std::make_shared<pf::RecordingWebView>(pf::Rect{0, webTop, width, webHeight});
    web->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto footer = makeFooter(width, height);
    auto spinner = std::make_shared<pf::ui::ActivityIndicatorView>(pf::ui::ActivityIndicatorView::Style::Gray);
    spinner->setFrame({(width - kSpinnerSide) / 2, webTop + (webHeight - kSpinnerSide) / 2, kSpinnerSide, kSpinnerSide});
    spinner->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                                 View::FlexibleBottomMargin);
    // The spinner follows the web view so that it lies over it.
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>>{title, web, footer, spinner})
        root.addSubview(view);

    // shared_from_this needs a controller already owned by a shared pointer, as instantiate makes
    // it.
    web->setDelegate(std::dynamic_pointer_cast<NotificationViewController>(controller.shared_from_this()));
    if (outlets.titleLabel) controller.setTitleLabel(title);
    if (outlets.webView) controller.setWebView(web);
    if (outlets.footerLabel) controller.setFooterLabel(footer);
    if (outlets.activityView) controller.setActivityView(spinner);
}

}  // namespace briefcard
