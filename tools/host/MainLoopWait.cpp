/*
 * Turns the main loop until a condition holds or the seconds run out, and names the late feed on
 * standard error.
 */
#include "tools/host/MainLoopWait.h"

#include <iostream>

#include "platform/foundation/RunLoop.h"

namespace host {

bool MainLoopWait::until(const std::function<bool()>& done, double seconds, const std::string& what) {
    if (pf::RunLoop::main().runUntil(done, seconds)) return true;
    std::cerr << "host: " << what << " did not answer within " << seconds << " s\n";
    return false;
}

}  // namespace host
