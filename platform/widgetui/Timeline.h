#pragma once

#include <vector>

#include "platform/widgetui/TimelineReloadPolicy.h"

namespace pf {

// The entries a widget hands the host, in date order, and when to ask again.
template <class Entry>
struct Timeline {
    std::vector<Entry> entries;
    TimelineReloadPolicy policy = TimelineReloadPolicy::atEnd();
};

}  // namespace pf
