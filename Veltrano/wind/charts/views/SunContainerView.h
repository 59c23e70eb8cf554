#pragma once

#include <memory>

#include "platform/ui/view/View.h"

namespace pf::ui {
class ImageView;
class Label;
}  // namespace pf::ui

namespace app {

// A day's box of the sunshine row: sunshine, sunrise, sunset and UV with their icons. It makes
// none of its parts; the sunshine row makes them, adds them and keeps them here.
class SunContainerView : public pf::ui::View {
public:
    using View::View;

    std::shared_ptr<pf::ui::ImageView> sunShineIcon;
    std::shared_ptr<pf::ui::ImageView> sunRiseIcon;
    std::shared_ptr<pf::ui::ImageView> sunSetIcon;
    std::shared_ptr<pf::ui::Label> uvIcon;
    std::shared_ptr<pf::ui::Label> sunLabel;
    std::shared_ptr<pf::ui::Label> sunRiseLabel;
    std::shared_ptr<pf::ui::Label> sunSetLabel;
    std::shared_ptr<pf::ui::Label> uvLabel;
};

}  // namespace app
