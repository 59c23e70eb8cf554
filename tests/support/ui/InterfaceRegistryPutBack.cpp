// Linked into the test programs over the view layer: every test puts back the interface files it
// registered. The registry as it was when a test started returns once the test and its fixture
// are gone, so no test finds the storyboards and nibs of one that ran before it, whatever the
// order or the round.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/ui/storyboard/InterfaceRegistry.h"

namespace {

class InterfaceRegistryPutBack : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { saved_ = pf::ui::InterfaceRegistry::shared().contents(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (saved_) pf::ui::InterfaceRegistry::shared().restore(std::move(*saved_));
        saved_.reset();
    }

    std::optional<pf::ui::InterfaceRegistry::Contents> saved_;
};

// The listeners own what they are given.
[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<InterfaceRegistryPutBack>().release());
    return true;
}();

}  // namespace
