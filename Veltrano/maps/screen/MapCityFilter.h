#pragma once

#include <functional>
#include <memory>

#include "Veltrano/maps/tiled/MapCityMarkers.h"

namespace app {

// Finds the cities of the newest visible rectangle on a background queue and hands the list to
// the main queue. A drag reports rectangles faster than their lists can be shown, and each list
// only replaces the one before: a request made while an earlier one waits replaces it, a list a
// newer request has superseded is never delivered, and the lists found while the main queue is
// busy reach it in one block. An idle filter takes one worker turn and one main-queue block per
// request, as a plain hand-over would.
//
// Made, used and destroyed on the main thread. Once it is destroyed nothing more is delivered;
// a search already running on the worker ends there.
class MapCityFilter {
public:
    using Cities = MapCityMarkers::Cities;
    // Runs on a background queue: it may read only what it holds.
    using Find = std::function<Cities()>;
    // Runs on the main queue with what `find` answered.
    using Deliver = std::function<void(Cities)>;

    MapCityFilter();
    ~MapCityFilter();
    MapCityFilter(const MapCityFilter&) = delete;
    MapCityFilter& operator=(const MapCityFilter&) = delete;

    // Supersedes every earlier request: their lists are never delivered.
    void request(Find find, Deliver deliver);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace app
