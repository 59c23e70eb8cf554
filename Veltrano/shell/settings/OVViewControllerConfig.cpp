/*
 * Renders a screen configuration as one log line. An empty string leaves nothing after its label,
 * which tells it from a missing value's "nil".
 */
#include "Veltrano/shell/settings/OVViewControllerConfig.h"

#include "Veltrano/shell/settings/ScreenClass.h"

namespace app {

namespace {

std::string orNil(const std::optional<std::string>& value) { return value ? *value : "nil"; }

}  // namespace

std::string OVViewControllerConfig::description() const {
    return "ID: " + orNil(id_) + ", title: " + orNil(title_) + ", class: " + (class_ ? class_->name() : "nil") +
           ", nibname: " + orNil(nibname_) + ", nibBundle: " + orNil(nibBundle_);
}

}  // namespace app
