#pragma once

#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/ui/view/Responder.h"

namespace pf::ui {

class Storyboard;
class View;

// What the code of a nib or a storyboard scene builds its objects with: it makes them (each hears
// awakeFromNib once the whole file is built and its outlets are connected, in the order made),
// names the objects at the top of the file, and reaches the file's owner. Lives while one file
// loads.
class NibBuilder {
public:
    // `owner` is the file's owner (or null); `ownerView` the view of an owning controller that the
    // file builds into (or null); `storyboard` the storyboard a scene comes from (or null).
    NibBuilder(Responder* owner, View* ownerView, std::shared_ptr<Storyboard> storyboard = nullptr)
        : owner_(owner), ownerView_(ownerView), storyboard_(std::move(storyboard)) {}
    NibBuilder(const NibBuilder&) = delete;
    NibBuilder& operator=(const NibBuilder&) = delete;

    // The owner as `T`, null when there is none or it is of another class.
    template <class T>
    T* owner() const {
        return dynamic_cast<T*>(owner_);
    }
    View* ownerView() const { return ownerView_; }
    const std::shared_ptr<Storyboard>& storyboard() const { return storyboard_; }

    template <class T, class... Args>
    std::shared_ptr<T> make(Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        adopt(object);
        return object;
    }
    // An object made elsewhere that belongs to the file (it hears awakeFromNib too, once however
    // often it is adopted).
    template <class T>
    void adopt(const std::shared_ptr<T>& object) {
        if constexpr (requires(T& t) { t.awakeFromNib(); }) {
            if (!object || !adopted_.insert(object.get()).second) return;
            awakers_.push_back([object] { object->awakeFromNib(); });
        }
    }
    // Marks an object as one the file hands to whoever loads it, in this order; it belongs to
    // the file, however it was made.
    template <class T>
    std::shared_ptr<T> topLevel(std::shared_ptr<T> object) {
        adopt(object);
        topLevel_.push_back(object);
        return object;
    }

    // Sends awakeFromNib to what was made and hands out the top-level objects.
    std::vector<std::shared_ptr<Responder>> finish();

private:
    Responder* owner_;
    View* ownerView_;
    std::shared_ptr<Storyboard> storyboard_;
    std::vector<std::function<void()>> awakers_;
    std::unordered_set<const void*> adopted_;
    std::vector<std::shared_ptr<Responder>> topLevel_;
};

}  // namespace pf::ui
