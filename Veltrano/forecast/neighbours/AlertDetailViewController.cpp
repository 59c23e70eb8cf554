/*
 * Shows grouped warnings as a column of labels: fill() rebuilds the labels from alerts_, and
 * viewDidLayoutSubviews stacks them from the top.
 */
#include "Veltrano/forecast/neighbours/AlertDetailViewController.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"

namespace app {

void AlertDetailViewController::setAlerts(AlertGroups alerts) {
    alerts_ = std::move(alerts);
    // Before the view is loaded the groups are only stored; viewDidLoad then fills the list.
    if (isViewLoaded()) fill();
}

void AlertDetailViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view().setBackgroundColor(Colors::background());
    fill();
}

void AlertDetailViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    double top = view().safeAreaInsets().top + 16;
    for (const auto& line : lines_) {
        // Measured at the width the frame gets, 16 points in from either side, so wrapped lines
        // fit. Each label starts 10 points below the one before.
        const double height = line->sizeThatFits({view().bounds().width - 32, 1000}).height;
        line->setFrame({16, top, view().bounds().width - 32, height});
        top += height + 10;
    }
}

void AlertDetailViewController::fill() {
    // The view holds the old labels too, so clearing lines_ alone would leave them on screen.
    for (const auto& line : lines_) line->removeFromSuperview();
    lines_.clear();
    for (const auto& [type, alerts] : alerts_) {
        for (const auto& alert : alerts) {
            auto line = std::make_shared<pf::ui::Label>();
            line->setNumberOfLines(0);
            line->setFont(pf::Font::systemFontOfSize(15));
            // A missing severity is shown as 0.
            const auto severity = alert->severity() ? alert->severity()->integerValue() : 0;
            line->setText(pf::format("%@ (%d, %d)", alert->title().value_or("-"), static_cast<int>(type),
                                     static_cast<int>(severity)));
            view().addSubview(line);
            lines_.push_back(line);
        }
    }
    view().setNeedsLayout();
}

}  // namespace app
