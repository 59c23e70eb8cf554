/*
 * Runs a settings table of two rows, each with a slider for an image limit: one for images, one
 * for forecast images. Sliders and stored defaults count in steps, while the labels show the steps
 * times a factor. viewWillAppear loads the stored values, the two "Changed" methods update only
 * the label, and the two "Set" methods go through commit, which stores the value and announces it.
 * Cells and outlets are handed in from outside, and an outlet that is missing is skipped.
 */
#include "Veltrano/shell/settings/SettingsDVCImages.h"

#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/settings/SettingsViewConfig.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Slider.h"

namespace app {

using namespace pf::ui;

namespace {

// Rounds to the nearest whole step, halves away from zero: 2.4 gives 2 and 2.5 gives 3.
long rounded(const Slider& slider) { return std::lround(slider.value()); }

// The width of two pads a single digit with a space, so 5 is written as " 5".
void showSteps(Label* label, long value) {
    if (label) label->setText(pf::format("%2ld", value));
}

}  // namespace

SettingsDVCImages::SettingsDVCImages() : TableViewController(TableView::Style::Grouped) {}

void SettingsDVCImages::setCells(std::shared_ptr<TableViewCell> imgCell, std::shared_ptr<TableViewCell> forecastCell) {
    imgCell_ = std::move(imgCell);
    forecastCell_ = std::move(forecastCell);
}

// The outlets are held weakly, so this controller does not keep the views alive and each use must
// allow for one that is gone.
void SettingsDVCImages::setOutlets(std::weak_ptr<Label> maxImgStrLabel, std::weak_ptr<Slider> maxImagesSlider,
                                   std::weak_ptr<Label> maxImgLabel, std::weak_ptr<Label> maxProgStrLabel,
                                   std::weak_ptr<Slider> maxProgSlider, std::weak_ptr<Label> maxProgLabel) {
    maxImgStrLabel_ = std::move(maxImgStrLabel);
    maxImagesSlider_ = std::move(maxImagesSlider);
    maxImgLabel_ = std::move(maxImgLabel);
    maxProgStrLabel_ = std::move(maxProgStrLabel);
    maxProgSlider_ = std::move(maxProgSlider);
    maxProgLabel_ = std::move(maxProgLabel);
}

void SettingsDVCImages::viewDidLoad() {
    tableView().setBackgroundView(std::make_shared<View>());
    tableView().setBackgroundColor(Colors::background());
    const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
    if (auto caption = maxImgStrLabel_.lock()) caption->setText(bundle.localizedString("Maximum Images:"));
    if (auto caption = maxProgStrLabel_.lock()) caption->setText(bundle.localizedString("Maximum Forecast Images:"));
    for (Slider* slider : {maxImagesSlider(), maxProgSlider()})
        if (slider) slider->setTintColor(pf::Color::colorWithWhite(1.0 / 3.0));
}

void SettingsDVCImages::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    const pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    if (Slider* slider = maxImagesSlider()) {
        // Shown at 1 at least; the stored value is left as it is until the user sets one.
        slider->setValue(static_cast<double>(std::max<std::int64_t>(defaults.integerForKey(keys::kNumImg), 1)));
        // Worked out from the slider, not from the stored value, so label and slider agree even
        // when the two differ, as with a stored 0 shown as step 1.
        showSteps(maxImgLabel(), rounded(*slider) * kImagesPerStep);
    }
    if (Slider* slider = maxProgSlider()) {
        // No minimum is applied here, unlike above: a stored 0 is passed on as 0 forecast images.
        slider->setValue(static_cast<double>(defaults.integerForKey(keys::kNumProgImg)));
        showSteps(maxProgLabel(), rounded(*slider) * kForecastImagesPerStep);
    }
}

void SettingsDVCImages::maxImgChanged() {
    // Stores nothing, so listeners are not notified for every movement; maxImgSet does the
    // writing.
    if (Slider* slider = maxImagesSlider()) showSteps(maxImgLabel(), rounded(*slider) * kImagesPerStep);
}

void SettingsDVCImages::maxProgImgChanged() {
    if (Slider* slider = maxProgSlider()) showSteps(maxProgLabel(), rounded(*slider) * kForecastImagesPerStep);
}

void SettingsDVCImages::maxImgSet() { commit(maxImagesSlider(), maxImgLabel(), keys::kNumImg, kImagesPerStep); }

void SettingsDVCImages::maxProgImgSet() { commit(maxProgSlider(), maxProgLabel(), keys::kNumProgImg, kForecastImagesPerStep); }

// Takes over a chosen value. With the slider at 3.4 and a perStep of 5, for example, 3 is stored,
// the label shows 15 and the slider moves to 3.
void SettingsDVCImages::commit(Slider* slider, Label* label, const char* key, long perStep) {
    if (!slider) return;
    const long steps = rounded(*slider);
    pf::UserDefaults::standardUserDefaults().setInteger(steps, key);
    showSteps(label, steps * perStep);
    slider->setValue(static_cast<double>(steps), true);
    // Queued after the value is stored, so listeners read the new one. Coalescing on the name
    // merges notices still waiting in the queue, so several quick changes need not each cause an
    // update.
    pf::NotificationQueue::defaultQueue().enqueueNotification(
        pf::Notification{OVUserDefaultsDidChangeNotification, this, {}}, pf::NotificationQueue::PostingStyle::ASAP,
        pf::NotificationQueue::CoalescingOnName);
}

int SettingsDVCImages::numberOfRowsInSection(TableView&, int) { return 2; }

std::shared_ptr<TableViewCell> SettingsDVCImages::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    // Row 0 is the image row and the other one the forecast row. A plain cell stands in for one
    // that was not handed in, so the table does not get a null pointer.
    auto cell = indexPath.row == 0 ? imgCell_ : forecastCell_;
    return cell ? cell : std::make_shared<TableViewCell>();
}

std::optional<double> SettingsDVCImages::heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

std::shared_ptr<View> SettingsDVCImages::viewForHeaderInSection(TableView& table, int) {
    return OVTableSectionView::tableSectionViewWithTitle(
        SettingsViewConfig::labelForItem(SettingsViewConfig::kSettingsSectionItemImages).value_or(""), table);
}

// The height comes from the same class that builds the header view, which keeps the two matched
// for the table's style.
std::optional<double> SettingsDVCImages::heightForHeaderInSection(TableView& table, int) {
    return OVTableSectionView::heightForTableViewStyle(table.style());
}

}  // namespace app
