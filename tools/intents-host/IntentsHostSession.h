#pragma once

#include <iosfwd>

#include "tools/intents-host/IntentsHostOptions.h"

namespace intentshost {

// One edit of a widget's configuration, as the intents host runs it against the intents
// extension: the handler for the intent, the two resolutions (kept in the intent), confirm and
// handle, each result printed; the configured intent is written as a keyed archive for
// `widget-host --intent`. Exit status 0 when every step answered once, 1 on a host error.
class IntentsHostSession {
public:
    static int run(const IntentsHostOptions& options, std::ostream& out, std::ostream& err);
};

}  // namespace intentshost
