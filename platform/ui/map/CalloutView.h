#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

// The bubble a map view opens over a selected annotation view: the title and, below it, the
// subtitle between the left and right accessory views, on a white rounded panel whose arrow
// points down at the annotation. Made and placed by the map view.
class CalloutView : public View {
public:
    static constexpr double kArrowHeight = 10;
    static constexpr double kArrowHalfWidth = 10;
    static constexpr double kCornerRadius = 8;

    CalloutView();

    // New content, sized to fit it within `maxWidth`; accessories shown before are taken out.
    void setContent(const std::string& title, const std::optional<std::string>& subtitle,
                    std::shared_ptr<View> left, std::shared_ptr<View> right, double maxWidth);
    // Where, along the bottom edge, the arrow's tip is; kept clear of the rounded corners.
    double arrowX() const { return arrowX_; }
    void setArrowX(double x);

    Label& titleLabel() const { return *title_; }
    Label& subtitleLabel() const { return *subtitle_; }
    const std::shared_ptr<View>& leftView() const { return left_; }
    const std::shared_ptr<View>& rightView() const { return right_; }

    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;

private:
    double panelHeight() const { return bounds().height - kArrowHeight; }
    void replaceAccessory(std::shared_ptr<View>& slot, std::shared_ptr<View> view);

    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> subtitle_;
    std::shared_ptr<View> left_;
    std::shared_ptr<View> right_;
    double arrowX_ = 0;
};

}  // namespace pf::ui
