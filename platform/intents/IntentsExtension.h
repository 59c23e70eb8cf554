#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/intents/Intent.h"

namespace pf {

// The principal class of an intents extension: the host asks it for a handler of each intent it
// routes there. The handler answers the intent's handling interface (found by dynamic_cast);
// none means the extension does not handle the intent.
class IntentsExtension : public virtual Object {
public:
    virtual std::shared_ptr<Object> handlerFor(const Intent& intent) = 0;
};

}  // namespace pf
