#pragma once

#include <string>
#include <vector>

#include "Veltrano/shell/neighbours/AppNeighbours.h"
#include "Veltrano/shell/store/AppSettings.h"

namespace app {

// The program's entry point: the shared application runs with an AppDelegate, configured from
// the bundle's settings, until it terminates; answers the loop's exit status.
int main(int argc, char** argv);
// The same with the settings and neighbours a host hands in.
int main(std::vector<std::string> arguments, AppSettings settings, AppNeighbours neighbours);

}  // namespace app
