#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SkyglassWidgetExtension/data/models/ModelValues.h"
#include "SkyglassWidgetExtension/data/models/Now.h"
#include "platform/widgetui/View.h"

namespace widget {

// The frame both medium layouts share: header, the content area with the current block at a
// third of its width, the columns and their rain bars.
class MediumLayout {
public:
    static constexpr double kHeaderLeading = 20;
    static constexpr double kHeaderTop = 10;
    static constexpr double kContentLeading = 9;
    static constexpr double kColumnTop = -10;
    static constexpr double kBarCorner = 5;
    static constexpr double kTrackHeight = 108;
    static constexpr double kFilledHeightPerUnit = 100;
    static constexpr double kBarOpacity = 0.3;
    static constexpr double kLabelSize = 12;
    static constexpr double kMinimumScale = 0.8;
    // The asset colours of the background gradient, top to bottom.
    static constexpr const char* kTopColor = "Blue3";
    static constexpr const char* kBottomColor = "Blue4";

    MediumLayout() = delete;

    static pf::ViewPtr root(pf::ViewPtr header, std::optional<Now> now, std::vector<pf::ViewPtr> columns);
    static pf::ViewPtr currentTemperatureView(const Now& now);
    // The overlay of rain bars under `content`.
    static pf::ViewPtr column(const DoubleValue& probability, pf::ViewPtr content);
    static pf::ViewPtr temperature(const TemperatureValue& value);
    static pf::ViewPtr icon(const IntegerValue& code, const DoubleValue& cloudCover, bool isNight);
    static pf::ViewPtr label(const std::string& text);
    // Columns are identified by the start of their hour or day.
    template <class Period>
    static std::vector<std::string> columnIds(const std::vector<Period>& periods) {
        std::vector<std::string> ids;
        ids.reserve(periods.size());
        for (const Period& period : periods) ids.push_back(columnId(period.from));
        return ids;
    }
    static std::string columnId(pf::Date from);
};

}  // namespace widget
