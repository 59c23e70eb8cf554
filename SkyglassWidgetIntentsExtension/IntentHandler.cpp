/*
 * Chooses a handler by the intent's runtime type, so that the host gets a fresh object for each
 * matching request.
 */
#include "SkyglassWidgetIntentsExtension/IntentHandler.h"

#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntent.h"
#include "SkyglassWidgetIntentsExtension/SkyglassWidgetIntentHandler.h"
#include "platform/foundation/Log.h"

namespace intents {

std::shared_ptr<pf::Object> IntentHandler::handlerFor(const pf::Intent& intent) {
    // Built without arguments, the handler takes its default, the platform geocoder.
    if (dynamic_cast<const widget::SearchLocationIntent*>(&intent)) return std::make_shared<SkyglassWidgetIntentHandler>();
    pf::Log::write("Unhandled intent type: " + intent.description());
    return nullptr;
}

}  // namespace intents
