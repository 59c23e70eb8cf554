/*
 * Reads the process's peak memory from the kernel's status text and words it as the tail of a
 * sentence.
 */
#include "tools/host/PeakMemory.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/foundation/Format.h"

namespace host {

std::optional<std::uint64_t> PeakMemory::kibibytes(std::istream& status) {
    constexpr std::string_view kField = "VmHWM:";
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with(kField)) continue;
        std::istringstream value(line.substr(kField.size()));
        std::uint64_t amount = 0;
        std::string unit;
        // A line such as "VmHWM:   123392 kB" gives 123392; a missing number or another unit gives
        // none, without looking at later lines.
        if (!(value >> amount >> unit) || unit != "kB") return std::nullopt;
        return amount;
    }
    return std::nullopt;
}

std::string PeakMemory::sentence() {
    std::ifstream status("/proc/self/status");
    const std::optional<std::uint64_t> peak = kibibytes(status);
    // A file that could not be opened ends here as well, since reading from it yields no line.
    if (!peak) return {};
    // 123392 kB / 1024 prints as 120.5 MiB.
    return pf::format(", peak resident memory %.1f MiB", static_cast<double>(*peak) / 1024);
}

}  // namespace host
