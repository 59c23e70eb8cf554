/*
 * Keeps a process-wide table from class names to the makers of their screens, with one mutex taken
 * by every function that touches it. Entries are shared and constant, so one already handed out
 * stays usable after its name is registered again.
 */
#include "Veltrano/shell/settings/ScreenClass.h"

#include <mutex>

#include "platform/ui/controller/ViewController.h"

namespace app {

namespace {

struct Registry {
    std::mutex mutex;
    ScreenClass::Contents classes;
};

// Built on first use, so a registration made during static initialization finds it ready.
Registry& registry() {
    static Registry shared;
    return shared;
}

}  // namespace

void ScreenClass::registerClass(const std::string& name, Maker maker) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.classes[name] = std::make_shared<const ScreenClass>(name, std::move(maker));
}

std::shared_ptr<const ScreenClass> ScreenClass::named(const std::string& name) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    auto found = r.classes.find(name);
    return found == r.classes.end() ? nullptr : found->second;
}

ScreenClass::Contents ScreenClass::contents() {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    return r.classes;
}

void ScreenClass::restore(Contents contents) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.classes = std::move(contents);
}

}  // namespace app
