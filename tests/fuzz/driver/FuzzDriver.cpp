// One program holds every fuzz target (linking each on its own took most of the fuzz step);
// VELTRANO_FUZZ_TARGET names the one a run feeds, "list" prints their names.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/CrashReporter.h"

#define VELTRANO_FUZZ_TARGET(name) extern "C" int veltrano_fuzz_##name(const std::uint8_t*, std::size_t);
#include "FuzzTargets.inc"
#undef VELTRANO_FUZZ_TARGET

namespace {

struct Target {
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
};

constexpr Target kTargets[] = {
#define VELTRANO_FUZZ_TARGET(name) {#name, veltrano_fuzz_##name},
#include "FuzzTargets.inc"
#undef VELTRANO_FUZZ_TARGET
};

// Chosen once, before the first input.
const Target* chosen = nullptr;

// The diagnostic log keeps its last lines in memory. Full before the first input, a line an input
// writes takes the place of an old one, so an input that logs frees as often as it allocates and
// the fuzzer does not suspect it of a leak: each such suspicion runs the input again and scans
// the whole heap, which took most of the time of the targets whose readers log what they refuse.
void fillDiagnosticLog() {
    for (std::size_t line = 0; line < pf::CrashReporter::kMaximumLines; ++line)
        pf::CrashReporter::shared().log("fuzz: a line held in place before the first input");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("VELTRANO_FUZZ_TARGET");
    if (name && std::strcmp(name, "list") == 0) {
        for (const Target& target : kTargets) std::printf("%s\n", target.name);
        std::exit(0);
    }
    for (const Target& target : kTargets) {
        if (name && std::strcmp(name, target.name) == 0) chosen = &target;
    }
    if (!chosen) {
        std::fprintf(stderr, "fuzz: set VELTRANO_FUZZ_TARGET to one of the targets (\"list\" names them)\n");
        std::exit(2);
    }
    fillDiagnosticLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return chosen->run(data, size);
}

// Targets that lay out text warm fontconfig up; its configuration lives until the process ends and
// the leak checker sees it as lost (as in tests/lsan.supp).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
