#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/storyboard/InterfaceRegistry.h"
#include "platform/ui/storyboard/NibBuilder.h"
#include "platform/ui/storyboard/SceneController.h"
#include "platform/ui/storyboard/StoryboardDefinition.h"
#include "platform/ui/storyboard/StoryboardScene.h"

namespace pf::ui {

class ViewController;

// A set of screens by name, registered in code by the deliverables: scenes by identifier (each
// makes a controller of its class, sets it up, and builds its view when that loads), an initial
// scene, and segues between scenes. Each instantiation makes a new controller; each `named` a new
// storyboard object over the same registration. Main thread only.
//
// Unknown names and identifiers are nothing (logged); performing a segue the source's scene does
// not have raises "NSInvalidArgumentException" naming it.
class Storyboard : public std::enable_shared_from_this<Storyboard> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kInvalidArgumentException = "NSInvalidArgumentException";

    // Registers (or replaces) the scene `identifier` of the storyboard `storyboard`, whose
    // controller is a new `T` (made with no arguments).
    template <class T>
    static void registerScene(const std::string& storyboard, const std::string& identifier, StoryboardScene<T> scene = {});
    static void setInitialScene(const std::string& storyboard, const std::string& identifier);
    static void registerSegue(const std::string& storyboard, StoryboardDefinition::Segue segue);

    // None, logged, when nothing is registered under the name.
    static std::shared_ptr<Storyboard> named(const std::string& name);

    Storyboard(Key, std::shared_ptr<const StoryboardDefinition> definition) : definition_(std::move(definition)) {}

    const std::string& name() const { return definition_->name(); }
    std::shared_ptr<ViewController> instantiateInitialViewController();
    std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(const std::string& identifier);
    // The same, as a `T`; none when the scene's controller is of another class.
    template <class T>
    std::shared_ptr<T> instantiate(const std::string& identifier) {
        return std::dynamic_pointer_cast<T>(instantiateViewControllerWithIdentifier(identifier));
    }
    // The scene a controller of this storyboard was made from; empty for others.
    std::string sceneIdentifierOf(const ViewController& controller) const;

    // Performs the segue `identifier` of the scene `source` came from: a new destination, the
    // source's prepareForSegue, then the segue's way of showing it.
    static void performSegueWithIdentifier(ViewController& source, const std::string& identifier,
                                           const void* sender = nullptr);
    // What the storyboard's own triggers (a tapped cell or button) do: the same, when the source's
    // shouldPerformSegue agrees.
    static void triggerSegueWithIdentifier(ViewController& source, const std::string& identifier,
                                           const void* sender = nullptr);

private:
    template <class T>
    static std::shared_ptr<ViewController> make(const std::shared_ptr<Storyboard>& storyboard,
                                                const std::string& identifier, const StoryboardScene<T>& scene);
    // What a scene's controller gets when it is made: its storyboard, its set-up, awakeFromNib.
    void adopt(ViewController& controller, const std::string& identifier);
    // Runs the embed segues of the scene `identifier` for `source`, whose view is loading.
    void embedInto(ViewController& source, const std::string& identifier);
    std::shared_ptr<StoryboardSegue> makeSegue(ViewController& source, const StoryboardDefinition::Segue& segue);

    std::shared_ptr<const StoryboardDefinition> definition_;
    std::vector<std::pair<std::weak_ptr<ViewController>, std::string>> made_;
};

template <class T>
void Storyboard::registerScene(const std::string& storyboard, const std::string& identifier, StoryboardScene<T> scene) {
    InterfaceRegistry::shared().storyboard(storyboard).setScene(
        identifier, [identifier, scene = std::move(scene)](const std::shared_ptr<Storyboard>& owner) {
            return make<T>(owner, identifier, scene);
        });
}

template <class T>
std::shared_ptr<ViewController> Storyboard::make(const std::shared_ptr<Storyboard>& storyboard,
                                                 const std::string& identifier, const StoryboardScene<T>& scene) {
    std::shared_ptr<T> controller;
    if (scene.view) {
        std::weak_ptr<Storyboard> weak = storyboard;
        controller = std::make_shared<SceneController<T>>(scene.view, [weak, identifier](T& loaded) {
            if (const std::shared_ptr<Storyboard> owner = weak.lock()) owner->embedInto(loaded, identifier);
        });
    } else {
        controller = std::make_shared<T>();
    }
    controller->setStoryboard(storyboard);
    if (scene.setUp) {
        NibBuilder builder(controller.get(), nullptr, storyboard);
        scene.setUp(*controller, builder);
        builder.finish();
    }
    storyboard->adopt(*controller, identifier);
    return controller;
}

}  // namespace pf::ui
