#pragma once

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace app {

// The start-up defaults and the copies of the units and the analytics switch that the
// companion applications read: the group suite and the watch's settings context.
class DefaultsMirror {
public:
    DefaultsMirror() = delete;

    static constexpr int kPictureCount = 2;

    // Each unit gets its locale's default only when it has none; the switches default on;
    // "numImg" is tested by presence, so a stored 0 stays.
    static void configureInitialDefaults(pf::UserDefaults& defaults, bool metric);
    // The four unit indexes and "analyticsDisabled" into the suite, then a synchronise.
    static void copyToSuite(const pf::UserDefaults& defaults, pf::UserDefaults& suite);
    // {"temperature", "pressure", "precipitation", "wind"} as numbers.
    static pf::Dictionary unitIndexes(const pf::UserDefaults& defaults);
    // Replaces the watch's context with {"settings": the unit indexes} when a watch is paired.
    static void sendToWatch(const pf::UserDefaults& defaults);
};

}  // namespace app
