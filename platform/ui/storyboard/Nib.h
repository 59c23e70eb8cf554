#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/storyboard/NibBuilder.h"

namespace pf::ui {

class View;

// An interface file by name: the code a deliverable registers under that name builds its objects
// (through a NibBuilder: connecting outlets to the owner, marking the top-level objects). Loading
// it again builds new objects. Main thread only.
class Nib : public std::enable_shared_from_this<Nib> {
public:
    using Factory = std::function<void(NibBuilder& builder)>;

    // Registers (or replaces) the file `name`.
    static void registerNib(const std::string& name, Factory factory);
    // None, logged, when nothing is registered under the name.
    static std::shared_ptr<Nib> nibWithNibName(const std::string& name);
    static bool exists(const std::string& name);

    explicit Nib(std::string name, Factory factory) : name_(std::move(name)), factory_(std::move(factory)) {}

    const std::string& name() const { return name_; }
    // Builds the file for `owner` (null: none); `ownerView` is the view of an owning controller the
    // file builds into. Answers the top-level objects.
    std::vector<std::shared_ptr<Responder>> instantiateWithOwner(Responder* owner, View* ownerView = nullptr) const;
    // The first top-level object that is a `T`; null when there is none.
    template <class T>
    std::shared_ptr<T> instantiate(Responder* owner = nullptr) const {
        for (const std::shared_ptr<Responder>& object : instantiateWithOwner(owner)) {
            if (auto typed = std::dynamic_pointer_cast<T>(object)) return typed;
        }
        return nullptr;
    }

    // What a table registers for a reuse identifier: each call loads this file again and answers
    // its first top-level `T` (null when it has none).
    template <class T>
    std::function<std::shared_ptr<T>(const std::string& reuseIdentifier)> factory() const {
        return [nib = shared_from_this()](const std::string&) { return nib->instantiate<T>(); };
    }
    // A prototype cell of a storyboard scene: each call builds one `T` with `build` and awakes what
    // it made, the cell itself included however it was made.
    template <class T>
    static std::function<std::shared_ptr<T>(const std::string& reuseIdentifier)> prototype(
        std::function<std::shared_ptr<T>(NibBuilder& builder)> build) {
        return [build = std::move(build)](const std::string&) -> std::shared_ptr<T> {
            NibBuilder builder(nullptr, nullptr);
            std::shared_ptr<T> made = build ? build(builder) : nullptr;
            builder.adopt(made);
            builder.finish();
            return made;
        };
    }
private:
    std::string name_;
    Factory factory_;
};

}  // namespace pf::ui
