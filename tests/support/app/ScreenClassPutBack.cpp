// Linked into the test programs over the application: every test puts back the screen classes it
// registered, as the view layer's listener does for interface files, so no test looks up a class
// another test put under a real name.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Veltrano/shell/settings/ScreenClass.h"

namespace {

class ScreenClassPutBack : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { saved_ = app::ScreenClass::contents(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (saved_) app::ScreenClass::restore(std::move(*saved_));
        saved_.reset();
    }

    std::optional<app::ScreenClass::Contents> saved_;
};

// The listeners own what they are given.
[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<ScreenClassPutBack>().release());
    return true;
}();

}  // namespace
