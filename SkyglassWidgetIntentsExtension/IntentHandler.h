#pragma once

#include <memory>

#include "platform/intents/IntentsExtension.h"

namespace intents {

// The extension's principal class: routes the widget's location intent to a handler.
class IntentHandler : public pf::IntentsExtension {
public:
    // A new SkyglassWidgetIntentHandler for a SearchLocationIntent (or a subclass); none, and one
    // log line, for any other intent.
    std::shared_ptr<pf::Object> handlerFor(const pf::Intent& intent) override;
};

}  // namespace intents
