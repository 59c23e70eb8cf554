/*
 * Keeps nib factories and storyboard definitions in one process-wide pair of maps. Nib and
 * Storyboard register and look up through it, and a snapshot can be taken and put back whole.
 */
#include "platform/ui/storyboard/InterfaceRegistry.h"

#include "platform/ui/storyboard/StoryboardDefinition.h"

namespace pf::ui {

InterfaceRegistry& InterfaceRegistry::shared() {
    static InterfaceRegistry registry;
    return registry;
}

void InterfaceRegistry::setNib(const std::string& name, Nib::Factory factory) {
    registered_.nibs[name] = std::move(factory);
}

const Nib::Factory* InterfaceRegistry::nib(const std::string& name) const {
    const auto found = registered_.nibs.find(name);
    // Points into the map: registering the name again changes the factory behind the pointer, and
    // restore can leave it dangling, so copy the factory to keep it.
    return found == registered_.nibs.end() ? nullptr : &found->second;
}

StoryboardDefinition& InterfaceRegistry::storyboard(const std::string& name) {
    std::shared_ptr<StoryboardDefinition>& definition = registered_.storyboards[name];
    if (!definition) definition = std::make_shared<StoryboardDefinition>(name);
    return *definition;
}

std::shared_ptr<StoryboardDefinition> InterfaceRegistry::findStoryboard(const std::string& name) const {
    const auto found = registered_.storyboards.find(name);
    return found == registered_.storyboards.end() ? nullptr : found->second;
}

InterfaceRegistry::Contents InterfaceRegistry::contents() const {
    Contents copy{registered_.nibs, {}};
    for (const auto& [name, definition] : registered_.storyboards)
        copy.storyboards.emplace(name, std::make_shared<StoryboardDefinition>(*definition));
    return copy;
}

// Takes over the definitions in the snapshot without copying them, so later registrations change
// those same objects.
void InterfaceRegistry::restore(Contents contents) { registered_ = std::move(contents); }

}  // namespace pf::ui
