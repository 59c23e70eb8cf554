#pragma once

namespace app {

// Told while the user drags a thumb of the wind range slider. Both methods are optional: the
// defaults do nothing.
class WindMinMaxSliderDelegate {
public:
    virtual ~WindMinMaxSliderDelegate() = default;

    virtual void minimumValueChanged(double /*value*/) {}
    virtual void maximumValueChanged(double /*value*/) {}
};

}  // namespace app
