#pragma once

#include <string>

#include "platform/ui/view/View.h"

namespace app {

// The second line of a title: the date in white followed by the time in the palette's yellow,
// one space apart. Redraws when a text changes.
class DateTimeView : public pf::ui::View {
public:
    static constexpr double kFontSize = 13;

    explicit DateTimeView(const pf::Rect& frame = {});

    const std::string& date() const { return date_; }
    void setDate(const std::string& date);
    const std::string& time() const { return time_; }
    void setTime(const std::string& time);

    // The size of the regular system font the date is drawn in: 13 down to 8.
    static double fontForText(const std::string& text, const pf::Rect& rect);
    void drawRect(const pf::Rect& rect) override;

private:
    std::string date_;
    std::string time_;
};

}  // namespace app
