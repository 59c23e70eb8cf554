#pragma once

#include <functional>
#include <string>

namespace host {

// The sections start their requests and then turn the main loop, where the answers arrive, until
// they have come; a feed that never answers ends the wait with a line on standard error.
class MainLoopWait {
public:
    MainLoopWait() = delete;

    // False, with "host: <what> did not answer within <seconds> s", when `done` stayed false.
    static bool until(const std::function<bool()>& done, double seconds, const std::string& what);
};

}  // namespace host
