#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/storyboard/SegueKind.h"

namespace pf::ui {

class Storyboard;
class ViewController;

// What a deliverable registered for one storyboard: its scenes by identifier (each a way to make
// its controller), the initial scene and the segues between scenes.
class StoryboardDefinition {
public:
    using Instantiator = std::function<std::shared_ptr<ViewController>(const std::shared_ptr<Storyboard>& storyboard)>;

    struct Segue {
        std::string identifier;
        // Scene identifiers.
        std::string source;
        std::string destination;
        SegueKind kind = SegueKind::Show;
        // Embed: the tag of the view in the source's tree that holds the destination's view;
        // popover: the tag of the view it points at (0: the source's view).
        int viewTag = 0;
    };

    explicit StoryboardDefinition(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void setScene(const std::string& identifier, Instantiator instantiator);
    const Instantiator* scene(const std::string& identifier) const;
    void setInitialScene(std::string identifier) { initialScene_ = std::move(identifier); }
    const std::string& initialScene() const { return initialScene_; }
    // A segue again under the same source and identifier replaces the earlier one.
    void addSegue(Segue segue);
    const Segue* segue(const std::string& source, const std::string& identifier) const;
    std::vector<Segue> embedSegues(const std::string& source) const;

private:
    std::string name_;
    std::map<std::string, Instantiator> scenes_;
    std::string initialScene_;
    std::vector<Segue> segues_;
};

}  // namespace pf::ui
