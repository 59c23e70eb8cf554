#pragma once

#include <string>
#include <vector>

#include "platform/graphics/text/AttributedString.h"
#include "platform/ui/view/View.h"

namespace app {

// The axis values beside a plot: eleven rows between the offsets, a value on every
// `demonator`-th row, counting down from `from` by `nominator`. Its owner redraws it after
// changing a field.
class HorizontalChartValueLabelView : public pf::ui::View {
public:
    explicit HorizontalChartValueLabelView(const pf::Rect& frame = {});

    double from() const { return from_; }
    void setFrom(double value) { from_ = value; }
    double nominator() const { return nominator_; }
    void setNominator(double value) { nominator_ = value; }
    double demonator() const { return demonator_; }
    void setDemonator(double value) { demonator_ = value; }
    double offsetTop() const { return offsetTop_; }
    void setOffsetTop(double offset) { offsetTop_ = offset; }
    double offsetBottom() const { return offsetBottom_; }
    void setOffsetBottom(double offset) { offsetBottom_ = offset; }
    // 0: texts start at the left edge; otherwise they end at the right edge.
    long long edge() const { return edge_; }
    void setEdge(long long edge) { edge_ = edge; }

    // The label of each of the eleven rows; empty where a row carries none.
    std::vector<std::string> rowTexts() const;
    // `text` as the column writes it: bold 9 points, smaller where that would not fit the width.
    pf::AttributedString labelText(const std::string& text) const;
    void drawRect(const pf::Rect& rect) override;

private:
    double from_ = 100;
    double nominator_ = 10;
    double demonator_ = 1;
    double offsetTop_ = 0;
    double offsetBottom_ = 0;
    long long edge_ = 1;
};

}  // namespace app
