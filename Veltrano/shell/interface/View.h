#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/view/View.h"

namespace pf::ui {
class GestureRecognizer;
}

namespace app {

// A container whose layout is a closure of its size, with an optional tap handler.
class View : public pf::ui::View {
public:
    using Layout = std::function<void(const pf::Size& size)>;
    using Subviews = std::vector<std::shared_ptr<pf::ui::View>>;

    explicit View(const pf::Rect& frame = {});
    // A zero frame, clear, with the views added in order.
    View(const Subviews& subviews, Layout layout);
    // A container that keeps `view` filling it, turned by `degrees` about its centre.
    static std::shared_ptr<View> containerForView(std::shared_ptr<pf::ui::View> view, double degrees);

    const Layout& layoutSubviewsBasedOnViewSize() const { return layout_; }
    void setLayoutSubviewsBasedOnViewSize(Layout layout);
    // Adds the views; the new closure runs before the ones given earlier.
    void addWithSubviews(const Subviews& subviews, Layout layout);
    // Forgets the layout first, so nothing lays out the views that go.
    void removeAllSubviews();

    const std::function<void()>& onViewTapped() const { return onViewTapped_; }
    // The first handler attaches a tap recogniser; later ones replace the handler.
    void setOnViewTappedListener(std::function<void()> handler);
    void thisViewWasTapped(pf::ui::GestureRecognizer& recognizer);

    void layoutSubviews() override;

private:
    Layout layout_ = [](const pf::Size&) {};
    std::function<void()> onViewTapped_;
    bool tapAttached_ = false;
};

// A container that keeps itself as large as the main screen.
class FullScreenOverlayView : public View {
public:
    using View::View;
    void layoutSubviews() override;
};

}  // namespace app
