#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Clock.h"

namespace testsupport {

// A fresh temporary sandbox, a virtual clock and fixed locale settings for one test; the
// process environment is put back as it was when the object goes, once the work the test left
// behind (on the workers and the main queue) is over.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    pf::VirtualClock& clock() { return *clock_; }
    const std::filesystem::path& sandbox() const { return sandbox_; }
    static std::filesystem::path fixture(const std::string& relative);

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
    std::shared_ptr<pf::VirtualClock> clock_;
    std::filesystem::path sandbox_;
};

}  // namespace testsupport
