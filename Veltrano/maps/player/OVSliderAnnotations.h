#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/text/Font.h"
#include "platform/graphics/text/TextLayout.h"
#include "platform/ui/view/View.h"

namespace app {

// The marks over and under a frame-time slider's track: a time (or, for pictures a day or more
// apart, a date) above every k-th of the evenly spaced ticks, one tick per date, the ticks of the
// forecast part in yellow, and at each midnight inside the span a day line and the weekday name
// below. Takes no touches, has a clear background and redraws when resized. The formatters and
// the calendar keep the system time zone of the moment the view was made. Main thread only.
class OVSliderAnnotations : public pf::ui::View {
public:
    static constexpr double kFontSize = 10;

    // One text and its top-left corner.
    struct Text {
        std::string text;
        pf::Point origin;
        pf::Size size;
        pf::Color colour;
    };
    struct Line {
        pf::Point from;
        pf::Point to;
        pf::Color colour;
    };
    // What drawRect draws, in the order it draws it.
    struct Marks {
        std::vector<Text> timeLabels;
        // Labelled and unlabelled ticks, left to right.
        std::vector<Line> ticks;
        std::vector<Line> dayLines;
        std::vector<Text> dayLabels;
    };

    explicit OVSliderAnnotations(const pf::Rect& frame = {});

    const std::vector<pf::Date>& dtgs() const { return dtgs_; }
    // The times of the pictures or frames, ascending, one per slider index; none clears the marks.
    void setDtgs(std::vector<pf::Date> dtgs);
    double offset() const { return offset_; }
    // How far from the left edge the first tick stands.
    void setOffset(double offset);
    double xstartForecast() const { return xstartForecast_; }
    void setXstartForecast(double xstart);

    // The marks of a view of `size` with the current dates; empty without dates.
    Marks marksForSize(const pf::Size& size);
    void drawRect(const pf::Rect& rect) override;

private:
    struct LabelBox {
        double width = 0;
        double height = 0;
    };

    // The marks of the last draw with their texts laid out, kept until the dates, the offset, the
    // forecast start or the size change: a slider is drawn again at every step of a loop.
    struct Drawn {
        pf::Size size;
        Marks marks;
        std::vector<pf::TextLayout> timeLayouts;
        std::vector<pf::TextLayout> dayLayouts;
    };

    // The room one time label needs: the wider of two sample moments plus a blank.
    LabelBox sampleLabelBox();
    void addTicks(Marks& marks, double w, double h, float step, double labelH, int k);
    void addDays(Marks& marks, double w, double h, double interval, double labelH);
    const Drawn& drawnForSize(const pf::Size& size);

    pf::DateFormatter df_;
    pf::DateFormatter dfDay_;
    pf::Calendar gregorian_;
    pf::TimeZone zone_;
    pf::Font font_ = pf::Font::systemFontOfSize(kFontSize);
    std::vector<pf::Date> dtgs_;
    double offset_ = 0;
    double xstartForecast_ = 0;
    std::optional<Drawn> drawn_;
};

}  // namespace app
