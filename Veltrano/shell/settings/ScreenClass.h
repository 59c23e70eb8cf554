#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace pf::ui {
class ViewController;
}

namespace app {

// A screen class as the application looks it up by name at run time: its name and how a plain
// construction makes one. Only classes that are part of the build are registered, so a lookup of
// another name answers none.
class ScreenClass : public pf::Object {
public:
    using Maker = std::function<std::shared_ptr<pf::ui::ViewController>()>;

    ScreenClass(std::string name, Maker maker) : name_(std::move(name)), maker_(std::move(maker)) {}

    // Registers (or replaces) the class `name`.
    static void registerClass(const std::string& name, Maker maker);
    template <class T>
    static void registerClass(const std::string& name) {
        registerClass(name, [] { return std::make_shared<T>(); });
    }
    // None for a name that is not registered.
    static std::shared_ptr<const ScreenClass> named(const std::string& name);

    // Every registered class, for `restore` to put back (a test puts back what it registered).
    using Contents = std::map<std::string, std::shared_ptr<const ScreenClass>>;
    static Contents contents();
    static void restore(Contents contents);

    const std::string& name() const { return name_; }
    std::shared_ptr<pf::ui::ViewController> make() const { return maker_ ? maker_() : nullptr; }
    std::string description() const override { return name_; }

private:
    std::string name_;
    Maker maker_;
};

}  // namespace app
