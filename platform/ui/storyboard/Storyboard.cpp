/*
 * Turns registered storyboard definitions into live controllers and runs the segues between them.
 * Each Storyboard remembers which scene its controllers came from, and a segue is looked up by
 * that scene together with its identifier. Both embedded and performed segues build the
 * destination, let the source prepare, then perform.
 */
#include "platform/ui/storyboard/Storyboard.h"

#include <algorithm>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/storyboard/StoryboardSegue.h"

namespace pf::ui {

void Storyboard::setInitialScene(const std::string& storyboard, const std::string& identifier) {
    // The definition is made when missing, so the scene and segue registrations of a storyboard
    // may come in any order.
    InterfaceRegistry::shared().storyboard(storyboard).setInitialScene(identifier);
}

void Storyboard::registerSegue(const std::string& storyboard, StoryboardDefinition::Segue segue) {
    InterfaceRegistry::shared().storyboard(storyboard).addSegue(std::move(segue));
}

std::shared_ptr<Storyboard> Storyboard::named(const std::string& name) {
    std::shared_ptr<StoryboardDefinition> definition = InterfaceRegistry::shared().findStoryboard(name);
    if (!definition) {
        Log::write("storyboard: no storyboard named \"" + name + "\"");
        return nullptr;
    }
    return std::make_shared<Storyboard>(Key{}, std::move(definition));
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() {
    if (definition_->initialScene().empty()) {
        Log::write("storyboard: \"" + name() + "\" has no initial screen");
        return nullptr;
    }
    return instantiateViewControllerWithIdentifier(definition_->initialScene());
}

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(const std::string& identifier) {
    const StoryboardDefinition::Instantiator* scene = definition_->scene(identifier);
    if (!scene) {
        Log::write("storyboard: \"" + name() + "\" has no screen \"" + identifier + "\"");
        return nullptr;
    }
    return (*scene)(shared_from_this());
}

void Storyboard::adopt(ViewController& controller, const std::string& identifier) {
    // Dropping the entries of destroyed controllers here keeps the list from growing with every
    // scene ever made.
    std::erase_if(made_, [](const auto& entry) { return entry.first.expired(); });
    // Recorded before awakeFromNib, so the controller's scene can already be found from there. The
    // controller must be owned by a shared_ptr by now, or the weak reference is empty and the
    // scene is never found.
    made_.emplace_back(controller.weak_from_this(), identifier);
    controller.awakeFromNib();
}

std::string Storyboard::sceneIdentifierOf(const ViewController& controller) const {
    const auto found = std::find_if(made_.begin(), made_.end(), [&](const auto& entry) {
        // An expired entry locks to null and matches no controller, even one that reuses the old
        // address.
        return entry.first.lock().get() == &controller;
    });
    return found == made_.end() ? std::string{} : found->second;
}

void Storyboard::embedInto(ViewController& source, const std::string& identifier) {
    for (const StoryboardDefinition::Segue& segue : definition_->embedSegues(identifier)) {
        const std::shared_ptr<StoryboardSegue> run = makeSegue(source, segue);
        // A missing destination scene skips this segue only; the remaining ones are still
        // embedded.
        if (!run) continue;
        source.prepareForSegue(*run, nullptr);
        run->perform();
    }
}

std::shared_ptr<StoryboardSegue> Storyboard::makeSegue(ViewController& source, const StoryboardDefinition::Segue& segue) {
    std::shared_ptr<ViewController> destination = instantiateViewControllerWithIdentifier(segue.destination);
    if (!destination) return nullptr;
    // Needs a source owned by a shared_ptr, since shared_from_this throws otherwise.
    return std::make_shared<StoryboardSegue>(segue.identifier, segue.kind, source.shared_from_this(),
                                             std::move(destination), segue.viewTag);
}

void Storyboard::performSegueWithIdentifier(ViewController& source, const std::string& identifier, const void* sender) {
    const std::shared_ptr<Storyboard> storyboard = source.storyboard();
    const StoryboardDefinition::Segue* segue =
        storyboard ? storyboard->definition_->segue(storyboard->sceneIdentifierOf(source), identifier) : nullptr;
    // Also reached when the source has no storyboard, or was not recorded by the one it has. An
    // unknown identifier throws, whereas a missing destination scene is logged and nothing is
    // shown.
    if (!segue) {
        throw Exception(kInvalidArgumentException,
                        "Receiver (" + source.description() + ") has no segue with identifier '" + identifier + "'");
    }
    const std::shared_ptr<StoryboardSegue> run = storyboard->makeSegue(source, *segue);
    if (!run) return;
    source.prepareForSegue(*run, sender);
    run->perform();
}

void Storyboard::triggerSegueWithIdentifier(ViewController& source, const std::string& identifier, const void* sender) {
    // Asked before the destination is built, so a refusal creates nothing. Calling
    // performSegueWithIdentifier directly skips this question.
    if (!source.shouldPerformSegue(identifier, sender)) return;
    performSegueWithIdentifier(source, identifier, sender);
}

}  // namespace pf::ui
