/*
 * Feeds PeakMemory made-up status texts through a string stream, where the exact number is known,
 * and then asks for the sentence of the running process, whose value changes from run to run and
 * so is checked only by its shape.
 */
#include "tools/host/PeakMemory.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace {

using host::PeakMemory;

TEST(PeakMemoryTest, ThePeakComesFromTheHighWaterMarkLineOnly) {
    struct Case {
        const char* status;
        std::optional<std::uint64_t> kibibytes;
    };
    const Case cases[] = {
        {"Name:\thost\nVmPeak:\t 2097152 kB\nVmHWM:\t  123456 kB\nVmRSS:\t  100000 kB\n", 123456},
        {"VmHWM:\t0 kB\n", 0},
        // No such line, or one that does not read as kibibytes: nothing, never a guess.
        {"Name:\thost\nVmRSS:\t  100000 kB\n", std::nullopt},
        {"VmHWM:\t  lots kB\n", std::nullopt},
        {"VmHWM:\t  123456 MB\n", std::nullopt},
        {"VmHWM:\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        std::istringstream status(c.status);
        EXPECT_EQ(PeakMemory::kibibytes(status), c.kibibytes) << c.status;
    }
}

TEST(PeakMemoryTest, TheRunsLineTellsThisProcesssPeakInMebibytes) {
    const std::string sentence = PeakMemory::sentence();
    ASSERT_FALSE(sentence.empty()) << "the kernel tells every process its peak";
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the sentence begins with this text.
    EXPECT_EQ(sentence.rfind(", peak resident memory ", 0), 0u) << sentence;
    EXPECT_EQ(sentence.substr(sentence.size() - 4), " MiB") << sentence;
}

}  // namespace
