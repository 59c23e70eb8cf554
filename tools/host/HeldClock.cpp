/*
 * Swaps a virtual clock into the current environment and, on release or destruction, puts back the
 * clock found at construction.
 */
#include "tools/host/HeldClock.h"

#include <algorithm>

#include "platform/foundation/Environment.h"

namespace host {

HeldClock::HeldClock()
    : real_(pf::Environment::current().clockPtr()), held_(std::make_shared<pf::VirtualClock>(real_->now())) {
    hold();
}

HeldClock::~HeldClock() { release(); }

void HeldClock::hold() const {
    // Taking the later time keeps the virtual clock from going backwards.
    held_->set(std::max(held_->now(), real_->now()));
    pf::Environment::current().setClock(held_);
}

void HeldClock::release() const { pf::Environment::current().setClock(real_); }

}  // namespace host
