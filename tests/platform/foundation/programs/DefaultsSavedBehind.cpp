// Changes the standard suite of the sandbox named by the first argument, lets the main loop save
// the change, changes the suite again and ends as the second argument says: "killed" (by SIGKILL,
// before anything could save the second change) or "exits" (returning from main).

#include <csignal>
#include <memory>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    pf::RunLoop& loop = pf::RunLoop::main();
    pf::Environment& environment = pf::Environment::current();
    environment.setClock(std::make_shared<pf::VirtualClock>());
    environment.setSandboxRoot(argv[1]);
    environment.setMainBundleIdentifier("de.orvenna.veltrano");
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setInteger(1, "temperature");
    loop.advance(pf::UserDefaults::kSaveDelay);
    defaults.setInteger(4, "wind");
    if (std::string(argv[2]) == "killed") std::raise(SIGKILL);
    return 0;
}
