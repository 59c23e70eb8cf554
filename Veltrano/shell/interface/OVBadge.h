#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
class Label;
}

namespace app {

// A rounded, padded text badge: as high as its text plus 4 points, as wide as its text plus 12
// but never narrower than high, so a short text gives a circle and a longer one a capsule. The
// colour fills a background layer under the text; the corners follow the height at each layout.
class OVBadge : public pf::ui::View {
public:
    static constexpr const char* kNibName = "OVBadge";

    explicit OVBadge(const pf::Rect& frame = {});

    // Registers the interface file "OVBadge": a badge with a white, centred label of 16 points connected.
    static void registerNib();

    std::string text() const;
    // Ignored without a label.
    void setText(const std::optional<std::string>& text);
    const std::optional<pf::Color>& badgeBackgroundColor() const { return badgeBackgroundColor_; }
    void setBadgeBackgroundColor(const std::optional<pf::Color>& color);
    const std::shared_ptr<pf::ui::Label>& textLabel() const { return textLabel_; }
    void setTextLabel(std::shared_ptr<pf::ui::Label> label) { textLabel_ = std::move(label); }

    double paddingX() const { return paddingX_; }
    void setPaddingX(double padding) { paddingX_ = padding; }
    double paddingY() const { return paddingY_; }
    void setPaddingY(double padding) { paddingY_ = padding; }

    // The argument is ignored: the size follows the text.
    pf::Size sizeThatFits(const pf::Size& size) const override;
    void layoutSubviews() override;

private:
    std::shared_ptr<pf::ui::Label> textLabel_;
    std::optional<pf::Color> badgeBackgroundColor_;
    double paddingX_ = 12.0;
    double paddingY_ = 4.0;
};

}  // namespace app
