#pragma once

#include <memory>
#include <optional>
#include <string>

namespace app {

class ScreenClass;

// What a screen to open is: the item it stands for, its title, class and nib or storyboard
// identifier, and the bundle holding the nib (none: the main bundle). Every field starts empty.
class OVViewControllerConfig {
public:
    const std::optional<std::string>& ID() const { return id_; }
    void setID(std::optional<std::string> id) { id_ = std::move(id); }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const std::shared_ptr<const ScreenClass>& theClass() const { return class_; }
    void setTheClass(std::shared_ptr<const ScreenClass> screenClass) { class_ = std::move(screenClass); }
    const std::optional<std::string>& nibname() const { return nibname_; }
    void setNibname(std::optional<std::string> nibname) { nibname_ = std::move(nibname); }
    // A bundle's resource folder.
    const std::optional<std::string>& nibBundle() const { return nibBundle_; }
    void setNibBundle(std::optional<std::string> bundle) { nibBundle_ = std::move(bundle); }

    // One line for logs: "ID: …, title: …, class: …, nibname: …, nibBundle: …", "nil" for an
    // empty field.
    std::string description() const;

private:
    std::optional<std::string> id_;
    std::optional<std::string> title_;
    std::shared_ptr<const ScreenClass> class_;
    std::optional<std::string> nibname_;
    std::optional<std::string> nibBundle_;
};

}  // namespace app
