/*
 * Shows the live air pressure from the device's barometer in a table row. Set-up from the nib
 * creates the two sensor objects, and entering or leaving a window starts or stops them. A start
 * first sends a motion query, whose answer begins the altitude updates, and each update rewrites
 * the pressure text and is kept as the latest reading. Callbacks arrive on the main queue and hold
 * the row weakly, so a row that has gone away is left alone.
 */
#include "Veltrano/forecast/page/SensorCellView.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/graphics/text/Font.h"
#include "platform/services/Altimeter.h"
#include "platform/services/MotionActivityManager.h"
#include "platform/services/MotionError.h"
#include "platform/ui/controls/Label.h"

namespace app {
namespace {

std::shared_ptr<pf::ui::Label> cellLabel(double size, bool bold) {
    auto label = std::make_shared<pf::ui::Label>();
    label->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    label->setTextColor(pf::Color::whiteColor());
    return label;
}

}  // namespace

SensorCellView::SensorCellView(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), sensor_(cellLabel(13, false)), pressure_(cellLabel(17, true)) {
    contentView().addSubview(sensor_);
    contentView().addSubview(pressure_);
}

SensorCellView::~SensorCellView() = default;

// Must run before the row enters a window, since start() does nothing while the two sensor objects
// are missing. The dash stands in the pressure line until the first reading comes.
void SensorCellView::awakeFromNib() {
    setBackgroundColor(Colors::background());
    latestAltData_.reset();
    alt_ = std::make_unique<pf::Altimeter>();
    altManager_ = std::make_unique<pf::MotionActivityManager>();
    sensor_->setText(ForecastTexts::localized("Sensor"));
    pressure_->setText(pf::format("%@: - ", ForecastTexts::localized("Pressure")));
    setSeparatorInset({});
    setSelectionStyle(SelectionStyle::None);
}

void SensorCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const pf::Rect bounds = contentView().bounds();
    sensor_->setFrame({12, 8, bounds.width - 24, 16});
    pressure_->setFrame({12, 26, bounds.width - 24, 24});
}

void SensorCellView::willMoveToWindow(pf::ui::Window* window) {
    TableViewCell::willMoveToWindow(window);
    // Leaving asks the device nothing: a window torn down at exit outlives the simulated devices.
    if (!window) return stop();
    if (pf::Altimeter::isRelativeAltitudeAvailable()) start();
}

void SensorCellView::start() {
    // The sensors come with the row's set-up from its nib: a row made otherwise reads nothing.
    if (reading_ || !alt_ || !altManager_) return;
    // Set before the query is sent, so a second move to a window while the answer is pending does
    // not ask twice. It therefore also reads true before any pressure has arrived.
    reading_ = true;
    // A start that captured 0 and was followed by a stop finds 1 when its answer arrives, and
    // returns without touching the altimeter.
    const unsigned generation = generation_;
    const pf::Date now = pf::Environment::current().clock().now();
    std::weak_ptr<SensorCellView> weak = weak_from_this();
    // Start and end are the same instant, so the query covers no stretch of time.
    altManager_->queryActivityStarting(now, now, pf::OperationQueue::mainQueue(),
                                       [weak, generation](std::vector<pf::MotionActivity>, pf::Error error) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) return;
        // A device without motion activity is not counted as a failure; the outcome only goes to
        // the log.
        const bool failed = static_cast<bool>(error) && error.code() != pf::MotionError::kMotionActivityNotAvailable;
        pf::Log::write(pf::format("result is %d", failed ? 1 : 0));
        // The readings start whatever the answer was; the question only asked for access.
        self->alt_->startRelativeAltitudeUpdates(pf::OperationQueue::mainQueue(),
                                                 [weak](std::optional<pf::AltitudeData> data, pf::Error) {
            auto owner = weak.lock();
            if (owner && data) owner->show(*data);
        });
    });
}

// The flag is set only after start() has found the altimeter, so alt_ can be used here without
// another check.
void SensorCellView::stop() {
    if (!reading_) return;
    reading_ = false;
    ++generation_;
    alt_->stopRelativeAltitudeUpdates();
}

void SensorCellView::show(const pf::AltitudeData& data) {
    // The barometer reads kilopascals; the formats take hectopascals.
    const double hectopascals = data.pressure * 10;
    const std::string text = vbase::MeteoMapping::formattedPressureString(
        vbase::Number(hectopascals), ForecastTexts::unit(vbase::kKeyPressure), false);
    pressure_->setText(pf::format("%@: %@", ForecastTexts::localized("Pressure"), text));
    latestAltData_ = data;
}

}  // namespace app
