#pragma once

#include <optional>

#include "platform/graphics/Color.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/ui/bars/BarAppearance.h"

namespace pf::ui {

// Values set for a class of views through its appearance proxy; unset ones leave the view's own.
struct AppearanceValues {
    std::optional<Color> tintColor;
    std::optional<Color> barTintColor;
    std::optional<Color> textColor;
    std::optional<Color> backgroundColor;
    std::optional<TextAttributes> titleTextAttributes;
    std::optional<bool> translucent;
    std::optional<BarAppearance> standardAppearance;
    std::optional<BarAppearance> scrollEdgeAppearance;
    std::optional<double> sectionHeaderTopPadding;

    // Values set in `other` replace these.
    void merge(const AppearanceValues& other);
};

}  // namespace pf::ui
