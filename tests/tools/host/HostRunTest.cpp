// The demo host run whole, as `make run` runs it: after a run that was ended half way, and at a
// place the radar and the maps do not reach. Each must succeed.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tools/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ToolRun;

// A whole run under the sanitizers, with others beside it on a loaded machine.
constexpr unsigned kLongestRunSeconds = 600;

// What a run killed inside the wind walk leaves in the sandbox's defaults: the application keeps
// the look that was switched on and the range that was dragged. Saved at once, as the main loop
// would have saved it behind: the host started next reads the file, not this process's values.
void leaveTheWindLook(const fs::path& out) {
    pf::Environment& environment = pf::Environment::current();
    const fs::path sandbox = environment.sandboxRoot();
    environment.setSandboxRoot(out / "sandbox");
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setObject(pf::Value(std::string(app::keys::kThemeWind)), app::keys::kLastTheme);
    defaults.setDouble(25, app::keys::kThresholdMin);
    defaults.setDouble(35, app::keys::kThresholdMax);
    ASSERT_TRUE(defaults.synchronize());
    environment.setSandboxRoot(sandbox);
    // The run below starts from what is on disk; without it the test would prove nothing.
    const auto stored = pf::PropertyList::readFile(defaults.file());
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[app::keys::kLastTheme].stringValue(), std::optional<std::string>(app::keys::kThemeWind));
}

bool says(const ToolRun::Ended& ended, const std::string& line) { return ended.out.find(line + "\n") != std::string::npos; }

TEST(HostRunTest, RunsAfterAnInterruptedOneAndWhereNoMapReaches) {
    testsupport::TestEnvironment environment;
    const fs::path here = environment.sandbox();
    leaveTheWindLook(here / "out");
    if (HasFatalFailure()) return;

    // Both at once: each has its own feed server and folder. The first names its folder as
    // `make run` does, relative to where it runs.
    ToolRun again(VELTRANO_TOOL_HOST, {"--out", "out"}, here, "again", kLongestRunSeconds);
    ToolRun pole(VELTRANO_TOOL_HOST, {"--out", "pole", "--coordinates", "-90,-180"}, here, "pole", kLongestRunSeconds);

    const ToolRun::Ended afterInterruption = again.wait();
    EXPECT_EQ(afterInterruption.status, 0) << afterInterruption.err;
    // The walk turned the look on itself and put the standard one back.
    EXPECT_TRUE(says(afterInterruption, "Look after the switch: THEMEID_WIND")) << afterInterruption.out;
    EXPECT_TRUE(says(afterInterruption, "Look put back: weatherViewController")) << afterInterruption.out;
    EXPECT_TRUE(fs::exists(here / "out" / "day.png"));
    // The maintenance pass names what it deleted from the output folder down.
    EXPECT_TRUE(says(afterInterruption, "  deleted sandbox/Documents/player/progradar/frame-2h.png")) << afterInterruption.out;

    const ToolRun::Ended atThePole = pole.wait();
    EXPECT_EQ(atThePole.status, 0) << atThePole.err;
    const std::string place = "Amundsen-Scott South Pole Station";
    const std::string outside = ", which lies outside the radar's areas (Europe, Germany, Alps)";
    EXPECT_TRUE(says(atThePole, "Map screen: no radar at " + place + outside)) << atThePole.out;
    EXPECT_TRUE(says(atThePole, "  No radar at " + place + outside)) << atThePole.out;
    EXPECT_TRUE(says(atThePole, "  No map layer covers " + place)) << atThePole.out;
    EXPECT_FALSE(fs::exists(here / "pole" / "map.png"));
}

}  // namespace
