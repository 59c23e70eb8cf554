/*
 * Wraps the generic resolution result so that locations go in and come out typed. The static
 * makers pass their objects to the base as generic pointers, and `intentLocations` casts them
 * back.
 */
#pragma once

#include <memory>
#include <vector>

#include "SkyglassWidgetExtension/presentation/intent/IntentLocation.h"
#include "platform/intents/ObjectResolutionResult.h"

namespace widget {

// Resolutions of an IntentLocation parameter; only typed results can be made, so a result
// never carries an object of another class.
class IntentLocationResolutionResult : public pf::ObjectResolutionResult {
public:
    static IntentLocationResolutionResult success(std::shared_ptr<IntentLocation> resolved) {
        return IntentLocationResolutionResult(pf::ResolutionKind::success, {std::move(resolved)});
    }
    static IntentLocationResolutionResult disambiguation(const std::vector<std::shared_ptr<IntentLocation>>& candidates) {
        // A vector of derived pointers does not convert to a vector of base pointers, so the range
        // constructor converts them one by one; the order of candidates stays.
        return IntentLocationResolutionResult(pf::ResolutionKind::disambiguation,
                                              std::vector<pf::ObjectPtr>(candidates.begin(), candidates.end()));
    }
    static IntentLocationResolutionResult confirmationRequired(std::shared_ptr<IntentLocation> toConfirm) {
        std::vector<pf::ObjectPtr> objects;
        // With nothing to confirm the list stays empty, so it never holds a null entry.
        if (toConfirm) objects.push_back(std::move(toConfirm));
        return IntentLocationResolutionResult(pf::ResolutionKind::confirmationRequired, std::move(objects));
    }

    std::vector<std::shared_ptr<IntentLocation>> intentLocations() const {
        std::vector<std::shared_ptr<IntentLocation>> out;
        for (const auto& object : objects()) out.push_back(std::dynamic_pointer_cast<IntentLocation>(object));
        return out;
    }

private:
    // Private, so outside code has to go through the typed makers.
    IntentLocationResolutionResult(pf::ResolutionKind kind, std::vector<pf::ObjectPtr> objects)
        : pf::ObjectResolutionResult(kind, std::move(objects)) {}
};

}  // namespace widget
