#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/storyboard/Nib.h"

namespace pf::ui {

class StoryboardDefinition;

// The interface files the deliverables registered in code, by name: nibs and storyboards. The
// deliverables register theirs at start-up; a name registered again replaces the earlier file.
// Main thread only.
class InterfaceRegistry {
public:
    static InterfaceRegistry& shared();

    void setNib(const std::string& name, Nib::Factory factory);
    const Nib::Factory* nib(const std::string& name) const;

    // The storyboard `name`, made when missing.
    StoryboardDefinition& storyboard(const std::string& name);
    std::shared_ptr<StoryboardDefinition> findStoryboard(const std::string& name) const;

    // Everything registered, for `restore` to put back (a test puts back what it registered).
    // The storyboards are copies: a registration changes a storyboard in place.
    struct Contents {
        std::map<std::string, Nib::Factory> nibs;
        std::map<std::string, std::shared_ptr<StoryboardDefinition>> storyboards;
    };
    Contents contents() const;
    void restore(Contents contents);

private:
    InterfaceRegistry() = default;

    Contents registered_;
};

}  // namespace pf::ui
