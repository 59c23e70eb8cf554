// Linked into the test programs over the view layer: every test puts back the interface files it
// registered and the appearance rules it set. Both return as they were when a test started once
// the test and its fixture are gone, so no test finds the storyboards, nibs or looks of one that
// ran before it, whatever the order or the round.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/storyboard/InterfaceRegistry.h"

namespace {

class InterfaceRegistryPutBack : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        saved_ = pf::ui::InterfaceRegistry::shared().contents();
        looks_ = pf::ui::Appearance::shared().contents();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (saved_) pf::ui::InterfaceRegistry::shared().restore(std::move(*saved_));
        saved_.reset();
        if (looks_) pf::ui::Appearance::shared().restore(std::move(*looks_));
        looks_.reset();
    }

    std::optional<pf::ui::InterfaceRegistry::Contents> saved_;
    std::optional<pf::ui::Appearance::Contents> looks_;
};

// The listeners own what they are given.
[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<InterfaceRegistryPutBack>().release());
    return true;
}();

}  // namespace
