/*
 * Holds one of two payloads in a variant: a shared location, or an action of the forecast feature.
 * The two factories fill it, and the pointer accessors return null when the other payload is held,
 * so a caller can test and fetch in one step.
 */
#pragma once

#include <memory>
#include <variant>

#include "SkyglassWidgetExtension/presentation/state/VeltranoAction.h"
#include "platform/location/Location.h"

namespace widget {

// Selects a place, or carries a forecast-feature action.
class WidgetAction {
public:
    // The order must match the alternatives of payload_, because kind() casts the variant's index
    // to this enum: 0 is select, 1 is weather.
    enum class Case { select, weather };

    static WidgetAction select(std::shared_ptr<const pf::Location> location) { return WidgetAction(std::move(location)); }
    static WidgetAction weather(VeltranoAction action) { return WidgetAction(std::move(action)); }

    Case kind() const { return static_cast<Case>(payload_.index()); }
    const std::shared_ptr<const pf::Location>* selected() const {
        return std::get_if<std::shared_ptr<const pf::Location>>(&payload_);
    }
    const VeltranoAction* weatherAction() const { return std::get_if<VeltranoAction>(&payload_); }

    // Selections compare by the location object itself.
    bool operator==(const WidgetAction&) const = default;

private:
    explicit WidgetAction(std::shared_ptr<const pf::Location> location) : payload_(std::move(location)) {}
    explicit WidgetAction(VeltranoAction action) : payload_(std::move(action)) {}

    std::variant<std::shared_ptr<const pf::Location>, VeltranoAction> payload_;
};

}  // namespace widget
