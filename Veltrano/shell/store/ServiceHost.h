#pragma once

#include "platform/foundation/URL.h"

namespace app {

// A service host read from the settings: https anywhere, plain http only to the loopback address
// the fixture server listens on, so no real server is ever spoken to in the clear.
bool isAcceptableServiceScheme(const pf::URL& url);

}  // namespace app
