#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/ui/controller/ViewController.h"
#include "platform/ui/storyboard/NibBuilder.h"

namespace pf::ui {

// A controller of class `T` whose view comes from a storyboard scene or a nib: when its view loads
// (lazily, as any controller's), T's own loadView makes the view, then the file's code builds the
// tree into it and connects the outlets, the objects it made are awoken, and `afterLoad` runs
// (the scene's embed segues) before viewDidLoad. Everywhere else it is a `T`.
template <class T>
class SceneController final : public T {
public:
    using ViewBuilder = std::function<void(T& controller, View& view, NibBuilder& builder)>;

    template <class... Args>
    explicit SceneController(ViewBuilder builder, std::function<void(T&)> afterLoad, Args&&... args)
        : T(std::forward<Args>(args)...), builder_(std::move(builder)), afterLoad_(std::move(afterLoad)) {}

    void loadView() override {
        T::loadView();
        View* root = this->viewIfLoaded();
        if (!root) return;
        if (builder_) {
            NibBuilder files(this, root, this->storyboard());
            builder_(*this, *root, files);
            files.finish();
        }
        if (afterLoad_) afterLoad_(*this);
    }

private:
    ViewBuilder builder_;
    std::function<void(T&)> afterLoad_;
};

}  // namespace pf::ui
