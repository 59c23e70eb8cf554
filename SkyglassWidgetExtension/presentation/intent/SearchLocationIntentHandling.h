#pragma once

#include <functional>

#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntent.h"
#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntentResponse.h"
#include "platform/intents/BooleanResolutionResult.h"
#include "platform/intents/PlacemarkResolutionResult.h"

namespace widget {

// What a handler of the location intent answers while the user edits a widget. Each completion
// is called once.
class SearchLocationIntentHandling {
public:
    virtual ~SearchLocationIntentHandling() = default;
    virtual void resolveLocation(const SearchLocationIntent& intent,
                                 std::function<void(pf::PlacemarkResolutionResult)> completion) = 0;
    virtual void resolveFollowmylocation(const SearchLocationIntent& intent,
                                         std::function<void(pf::BooleanResolutionResult)> completion) = 0;
    // Optional steps: a handler that does not implement them answers false and never calls.
    virtual bool handle(const SearchLocationIntent&, std::function<void(SearchLocationIntentResponse)>) { return false; }
    virtual bool confirm(const SearchLocationIntent&, std::function<void(SearchLocationIntentResponse)>) { return false; }
};

}  // namespace widget
