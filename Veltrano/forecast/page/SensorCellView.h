#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/AltitudeData.h"
#include "platform/ui/table/TableViewCell.h"

namespace pf {
class Altimeter;
class MotionActivityManager;
}  // namespace pf
namespace pf::ui {
class Label;
}

namespace app {

// The weather page's row of the device's own barometer: while the row is in a window it shows
// the live air pressure in the user's unit. Before the readings start it asks the motion record
// once, which makes the system ask the user for motion access.
class SensorCellView : public pf::ui::TableViewCell, public std::enable_shared_from_this<SensorCellView> {
public:
    static constexpr const char* kReuseIdentifier = "sensorCell";

    explicit SensorCellView(const std::string& reuseIdentifier = kReuseIdentifier);
    ~SensorCellView() override;

    void awakeFromNib() override;
    void willMoveToWindow(pf::ui::Window* window) override;

    pf::ui::Label& sensor() const { return *sensor_; }
    pf::ui::Label& pressure() const { return *pressure_; }
    const std::optional<pf::AltitudeData>& latestAltData() const { return latestAltData_; }
    bool isReading() const { return reading_; }

    void layoutSubviews() override;

private:
    void start();
    void stop();
    void show(const pf::AltitudeData& data);

    std::shared_ptr<pf::ui::Label> sensor_;
    std::shared_ptr<pf::ui::Label> pressure_;
    std::unique_ptr<pf::Altimeter> alt_;
    std::unique_ptr<pf::MotionActivityManager> altManager_;
    std::optional<pf::AltitudeData> latestAltData_;
    // Bumped at every stop, so a motion answer of an earlier start starts nothing.
    unsigned generation_ = 0;
    bool reading_ = false;
};

}  // namespace app
