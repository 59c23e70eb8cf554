#pragma once

#include <optional>

#include "platform/graphics/Size.h"
#include "platform/widgetui/LaidOutView.h"

namespace pf {

// What a parent offers a child: a width and height, either absent for "your ideal size".
struct ProposedSize {
    std::optional<double> width;
    std::optional<double> height;
};

// Lays out a view tree: each parent proposes a size, each child answers the size it takes, and
// the parent places it. In stacks the least flexible children are sized first and spacers take
// what is left. Negative or NaN sizes count as 0.
class ViewLayout {
public:
    static LaidOutView layOut(const ViewPtr& root, Size size);
    static Size sizeThatFits(const ViewPtr& view, ProposedSize proposal, FontSpec inherited = {});

    // Text at `size` points, shrunk to at most `minimumScale` of it before it is cut to `width`.
    struct FittedText {
        Size size;
        double fontSize;
        std::string text;
        bool truncated;
    };
    static FittedText fitText(const std::string& text, FontSpec font, double minimumScale, std::optional<double> width);

private:
    static LaidOutView place(const ViewPtr& view, Point origin, Size size, FontSpec inherited);
    static std::vector<Size> stackSizes(const View& stack, ProposedSize proposal, bool horizontal, FontSpec font);
};

}  // namespace pf
