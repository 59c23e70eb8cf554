#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace host {

// The host's peak resident memory, as the kernel counts it (VmHWM in /proc/self/status), for
// the line that ends a run; the demo's memory is seen there, as its time is.
class PeakMemory {
public:
    PeakMemory() = delete;

    // Kibibytes from the "VmHWM:" line of a status text; none without a readable one.
    static std::optional<std::uint64_t> kibibytes(std::istream& status);
    // ", peak resident memory 120.5 MiB" for this process; empty where the kernel tells nothing.
    static std::string sentence();
};

}  // namespace host
