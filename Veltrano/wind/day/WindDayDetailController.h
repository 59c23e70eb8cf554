#pragma once

#include <memory>

#include "Veltrano/forecast/day/WeatherDayDetailController.h"

namespace app {

// The wind day screen's popup of one part of the day (last night, the daytime, next night): the
// forecast popup's values and layout, from the interface file "WindDayDetailController". Only
// the daytime's values are spoken as the labels' own texts.
class WindDayDetailController : public WeatherDayDetailController {
public:
    static constexpr const char* kNibName = "WindDayDetailController";

    // Registers (or registers again) the interface file.
    static void registerNib();
    // A popup made from the interface file; none when it is not delivered.
    static std::shared_ptr<WindDayDetailController> fromNib();

    void viewDidLoad() override;

protected:
    void describeValues() override;
    bool capitalizesConditions() const override { return false; }
};

}  // namespace app
