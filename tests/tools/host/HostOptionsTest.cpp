/*
 * Feeds command lines to the host's option parser and checks which coordinates it takes. A refusal
 * shows as an empty optional; accepted text must yield latitude and longitude in that order.
 */
#include "tools/host/HostOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::HostOptions;

// Puts a program name in front, as argv has it. The pointers lead into the strings of arguments,
// so that vector must not change once they are taken. What the parser writes to stderr is captured
// and dropped.
std::optional<HostOptions> parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "host");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    testing::internal::CaptureStderr();
    auto options = HostOptions::parse(static_cast<int>(argv.size()), argv.data());
    testing::internal::GetCapturedStderr();
    return options;
}

// Not a number compares false with every bound, so it must be refused on its own: otherwise it
// reached the location search as a position.
TEST(HostOptionsTest, CoordinatesMustBeFiniteDegreesWithinTheirRanges) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // The limits themselves are allowed, as -90,180 shows, and text left over after a number, as
    // in 13.4x, refuses the whole pair.
    const Case cases[] = {
        {"52.52,13.405", true}, {"-90,180", true},     {"nan,13", false},  {"52.5,nan", false},
        {"-nan,13", false},     {"inf,13", false},     {"52.5,-inf", false}, {"infinity,0", false},
        {"90.01,0", false},     {"0,-180.5", false},   {"52.5", false},    {"52.5,13.4x", false},
    };
    for (const Case& c : cases) {
        const auto options = parse({"--coordinates", c.text});
        EXPECT_EQ(options.has_value(), c.accepted) << c.text;
        if (options) {
            EXPECT_TRUE(options->coordinates) << c.text;
        }
    }
    const auto berlin = parse({"--coordinates", "52.52,13.405"});
    ASSERT_TRUE(berlin && berlin->coordinates);
    EXPECT_EQ(berlin->coordinates->latitude, 52.52);
    EXPECT_EQ(berlin->coordinates->longitude, 13.405);
}

}  // namespace
