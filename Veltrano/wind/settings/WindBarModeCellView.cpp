/*
 * Lets the user choose which colour bars to see, with a caption above a three-part control. Layout
 * passes rebuild the segments from the stored mode, so the row follows the setting. A tap goes the
 * other way: the chosen index is written to the user defaults and then announced.
 */
#include "Veltrano/wind/settings/WindBarModeCellView.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "Veltrano/wind/settings/WindSettingsTexts.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"

namespace app {

using pf::ui::View;

WindBarModeCellView::WindBarModeCellView()
    : TableViewCell(Style::Default, "barSelectionCell"),
      segmentedControl_(std::make_shared<pf::ui::SegmentedControl>()),
      colorBarInfoLabel_(std::make_shared<pf::ui::Label>(pf::Rect{15, 2, 290, 16})) {
    setFrame({0, 0, 320, cellHeight()});
    setSelectionStyle(SelectionStyle::None);
    segmentedControl_->setFrame({15, 19, 290, 26});
    segmentedControl_->setAutoresizingMask(View::FlexibleWidth);
    // The chosen segment is drawn white on the tint, so the tint must not be white.
    segmentedControl_->setTintColor(Colors::rain());
    colorBarInfoLabel_->setFont(pf::Font::systemFontOfSize(12));
    colorBarInfoLabel_->setTextColor(pf::Color::whiteColor());
    colorBarInfoLabel_->setAutoresizingMask(View::FlexibleWidth);
    contentView().addSubview(colorBarInfoLabel_);
    contentView().addSubview(segmentedControl_);
    // The handler holds a bare this, so the control must not outlive the row.
    segmentedControl_->addTarget(pf::ui::Control::ValueChanged, [this](pf::ui::Control&, const pf::ui::Event*) {
        segmentedControlValueChanged();
    });
    awakeFromNib();
}

void WindBarModeCellView::awakeFromNib() {
    TableViewCell::awakeFromNib();
    setBackgroundColor(Colors::background());
}

void WindBarModeCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    doInit();
}

// Runs on each layout pass, so the old segments go first; otherwise three more would pile up each
// time. A segment's position is also the stored mode: 0 is both, 1 wind, 2 gusts, so reordering
// them would change what saved settings mean.
void WindBarModeCellView::doInit() {
    colorBarInfoLabel_->setText(WindSettingsTexts::text("In which color bars are you interested in?"));
    segmentedControl_->removeAllSegments();
    segmentedControl_->insertSegment({.title = WindSettingsTexts::text("Both"), .image = nullptr}, 0);
    segmentedControl_->insertSegment({.title = WindSettingsTexts::text("Wind"), .image = nullptr}, 1);
    segmentedControl_->insertSegment({.title = WindSettingsTexts::text("Gusts"), .image = nullptr}, 2);
    // A stored mode outside the three choices selects none.
    const long long mode = WindThemeHelpers::colorBarMode();
    // The range is tested before the cast to int, so a huge stored number cannot be cut down to a
    // valid index. A stored 2 selects "Gusts", a stored 5 selects nothing.
    segmentedControl_->setSelectedSegmentIndex(mode >= 0 && mode <= 2 ? static_cast<int>(mode) : pf::ui::SegmentedControl::kNoSegment);
}

// Stores before posting, because observers read the mode back from the defaults.
void WindBarModeCellView::segmentedControlValueChanged() {
    pf::UserDefaults::standardUserDefaults().setInteger(segmentedControl_->selectedSegmentIndex(), keys::kColorbarMode);
    pf::NotificationCenter::defaultCenter().post(WindThemeSettingsUpdatedNotification);
}

}  // namespace app
