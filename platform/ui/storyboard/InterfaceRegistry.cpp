#include "platform/ui/storyboard/InterfaceRegistry.h"

#include "platform/ui/storyboard/StoryboardDefinition.h"

namespace pf::ui {

InterfaceRegistry& InterfaceRegistry::shared() {
    static InterfaceRegistry registry;
    return registry;
}

void InterfaceRegistry::setNib(const std::string& name, Nib::Factory factory) { nibs_[name] = std::move(factory); }

const Nib::Factory* InterfaceRegistry::nib(const std::string& name) const {
    const auto found = nibs_.find(name);
    return found == nibs_.end() ? nullptr : &found->second;
}

StoryboardDefinition& InterfaceRegistry::storyboard(const std::string& name) {
    std::shared_ptr<StoryboardDefinition>& definition = storyboards_[name];
    if (!definition) definition = std::make_shared<StoryboardDefinition>(name);
    return *definition;
}

std::shared_ptr<StoryboardDefinition> InterfaceRegistry::findStoryboard(const std::string& name) const {
    const auto found = storyboards_.find(name);
    return found == storyboards_.end() ? nullptr : found->second;
}

}  // namespace pf::ui
