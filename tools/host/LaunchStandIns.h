#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/shell/neighbours/AppNeighbours.h"
#include "Veltrano/shell/neighbours/MapNeighbours.h"

namespace host {

// What the application's launch calls on beyond the shell, as the demo stands in for it: the
// onboarding test (never due), a web page screen showing its address, and a map-picture composer
// that hands out the radar picture the radar section wrote. Each notes what it was asked in `log`.
using StandInLog = std::shared_ptr<std::vector<std::string>>;

// `duringLaunch` runs when the launch reaches the onboarding test, its last step but one.
app::AppNeighbours launchStandIns(StandInLog log, std::filesystem::path radarPicture,
                                  std::function<void()> duringLaunch);

// The tab storyboards: the weather tab's, the graphs tab's, the map screen's and the media
// screens' own ("more").
void registerShellStoryboards();

}  // namespace host
