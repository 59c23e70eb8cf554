#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/shell/neighbours/AppNeighbours.h"

namespace host {

// What the application's launch calls on beyond the shell, as the demo stands in for it: the
// onboarding test (never due) and a web page screen showing its address; the map pictures come
// from the application's own loader. Each stand-in notes what it was asked in `log`.
using StandInLog = std::shared_ptr<std::vector<std::string>>;

// `duringLaunch` runs when the launch reaches the onboarding test, its last step but one.
app::AppNeighbours launchStandIns(StandInLog log, std::function<void()> duringLaunch);

// The tab storyboards: the weather tab's, the graphs tab's, the map screen's and the media
// screens' own ("more").
void registerShellStoryboards();

}  // namespace host
