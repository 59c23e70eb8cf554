/*
 * Keeps one storyboard's scenes in a map by identifier and its segues in a vector in the order
 * they were added. Lookups give a pointer into these containers, or null when nothing matches.
 */
#include "platform/ui/storyboard/StoryboardDefinition.h"

#include <algorithm>

namespace pf::ui {

void StoryboardDefinition::setScene(const std::string& identifier, Instantiator instantiator) {
    scenes_[identifier] = std::move(instantiator);
}

const StoryboardDefinition::Instantiator* StoryboardDefinition::scene(const std::string& identifier) const {
    const auto found = scenes_.find(identifier);
    return found == scenes_.end() ? nullptr : &found->second;
}

// Erasing first keeps at most one segue for each pair of source and identifier. A replacement goes
// to the end, so its place in embedSegues changes too. Don't hold a pointer from segue() across
// this call, which can move the elements.
void StoryboardDefinition::addSegue(Segue segue) {
    std::erase_if(segues_, [&](const Segue& s) { return s.source == segue.source && s.identifier == segue.identifier; });
    segues_.push_back(std::move(segue));
}

const StoryboardDefinition::Segue* StoryboardDefinition::segue(const std::string& source,
                                                               const std::string& identifier) const {
    const auto found = std::find_if(segues_.begin(), segues_.end(), [&](const Segue& s) {
        return s.source == source && s.identifier == identifier;
    });
    return found == segues_.end() ? nullptr : &*found;
}

std::vector<StoryboardDefinition::Segue> StoryboardDefinition::embedSegues(const std::string& source) const {
    std::vector<Segue> embeds;
    std::copy_if(segues_.begin(), segues_.end(), std::back_inserter(embeds),
                 [&](const Segue& s) { return s.source == source && s.kind == SegueKind::Embed; });
    return embeds;
}

}  // namespace pf::ui
