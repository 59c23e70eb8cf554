/*
 * Fills a view with a plain screen: a top bar holding an action label and a centred title, then
 * one label per line of text stacked below. Widths are computed from the root's bounds at the time
 * of the call, and flexible-width masks let the bar, title and lines follow later resizing.
 */
#include "platform/ui/web/RecorderScreen.h"

#include <memory>

#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
namespace {

constexpr double kBarTop = 20;
constexpr double kBarHeight = 44;
constexpr double kMargin = 16;
constexpr double kLineHeight = 24;

const Color kBarColor{0.96, 0.96, 0.97, 1};
const Color kTextColor{0.12, 0.12, 0.14, 1};
const Color kSystemBlue{0, 122 / 255.0, 1, 1};

std::shared_ptr<Label> label(const std::string& text, const Font& font, const Color& color, TextAlignment alignment) {
    auto made = std::make_shared<Label>();
    made->setText(text);
    made->setFont(font);
    made->setTextColor(color);
    made->setTextAlignment(alignment);
    // Cutting in the middle keeps both ends of a long text, such as an address, readable.
    made->setLineBreakMode(LineBreakMode::TruncateMiddle);
    return made;
}

}  // namespace

void RecorderScreen::build(View& root, const std::string& title, const std::string& action,
                           const std::vector<std::string>& lines) {
    root.setBackgroundColor(Color::whiteColor());
    const double width = root.bounds().width;
    auto bar = std::make_shared<View>(Rect{0, 0, width, kBarTop + kBarHeight});
    bar->setBackgroundColor(kBarColor);
    bar->setAutoresizingMask(View::FlexibleWidth);
    auto heading = label(title, Font::boldSystemFontOfSize(17), kTextColor, TextAlignment::Center);
    // The action label's 60 points plus the margin are kept free on both sides, so the title stays
    // centred: a width of 320 gives x 76 and width 168. Below 152 the width stops at 0.
    heading->setFrame({kMargin + 60, kBarTop, std::max(width - 2 * (kMargin + 60), 0.0), kBarHeight});
    heading->setAutoresizingMask(View::FlexibleWidth);
    auto close = label(action, Font::systemFontOfSize(17), kSystemBlue, TextAlignment::Left);
    close->setFrame({kMargin, kBarTop, 60, kBarHeight});
    bar->addSubview(heading);
    bar->addSubview(close);
    root.addSubview(bar);
    // The first line sits at 20 + 44 + 16 = 80 and the next at 104; lines past the root's bottom
    // are still added.
    double y = kBarTop + kBarHeight + kMargin;
    for (const std::string& line : lines) {
        auto text = label(line, Font::systemFontOfSize(15), kTextColor, TextAlignment::Left);
        text->setFrame({kMargin, y, std::max(width - 2 * kMargin, 0.0), kLineHeight});
        text->setAutoresizingMask(View::FlexibleWidth);
        root.addSubview(text);
        y += kLineHeight;
    }
}

}  // namespace pf::ui
