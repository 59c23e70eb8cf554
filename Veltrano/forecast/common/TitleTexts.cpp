/*
 * Builds a two-line navigation title and reads or writes its texts. make places a bold line above
 * a smaller one and registers both with the view; show, title and detail later reach the labels
 * through that view alone, and cope with a view that lacks either label.
 */
#include "Veltrano/forecast/common/TitleTexts.h"

#include "Veltrano/shell/interface/OVTitleView.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"

namespace app {
namespace {

constexpr double kWidth = 260;

std::shared_ptr<pf::ui::Label> line(const pf::Rect& frame, const pf::Font& font) {
    auto label = std::make_shared<pf::ui::Label>(frame);
    label->setFont(font);
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setAutoresizingMask(pf::ui::View::FlexibleWidth);
    label->setAdjustsFontSizeToFitWidth(true);
    // A long text may shrink to 70 percent, so the 16-point title goes no lower than 11.2 points.
    label->setMinimumScaleFactor(0.7);
    return label;
}

}  // namespace

std::shared_ptr<OVTitleView> TitleTexts::make() {
    auto view = std::make_shared<OVTitleView>(pf::Rect{0, 0, kWidth, 40});
    auto title = line({0, 2, kWidth, 20}, pf::Font::boldSystemFontOfSize(16));
    auto detail = line({0, 22, kWidth, 16}, pf::Font::systemFontOfSize(12));
    view->addSubview(title);
    view->addSubview(detail);
    // Adding the labels as subviews only displays them; this registration is what lets show, title
    // and detail find them.
    view->setTitle(title);
    view->setDetail(detail);
    return view;
}

void TitleTexts::show(OVTitleView& view, const std::string& title, const std::optional<std::string>& detail) {
    if (view.title()) view.title()->setText(title);
    if (view.detail() && detail) view.detail()->setText(*detail);
    view.setNeedsLayout();
}

std::string TitleTexts::title(const OVTitleView& view) { return view.title() ? view.title()->text() : std::string(); }

std::string TitleTexts::detail(const OVTitleView& view) { return view.detail() ? view.detail()->text() : std::string(); }

}  // namespace app
