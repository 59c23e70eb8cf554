#pragma once

#include <memory>
#include <variant>

#include "SkyglassWidgetExtension/data/builder/ForecastBuilder.h"
#include "SkyglassWidgetExtension/data/records/Location.h"
#include "SkyglassWidgetExtension/presentation/state/AuthAction.h"

namespace widget {

// The forecast feature's actions: a token action, a forecast request for a place, or the
// joined answer of one.
class VeltranoAction {
public:
    enum class Case { auth, forecastRequest, forecastResponse };
    using Response = pf::Result<std::shared_ptr<const ForecastBuilder>, APIError>;

    static VeltranoAction auth(AuthAction action) { return VeltranoAction(std::move(action)); }
    static VeltranoAction forecastRequest(Location location) { return VeltranoAction(std::move(location)); }
    static VeltranoAction forecastResponse(Response response) { return VeltranoAction(std::move(response)); }

    Case kind() const { return static_cast<Case>(payload_.index()); }
    const AuthAction* authAction() const { return std::get_if<AuthAction>(&payload_); }
    const Location* requestedLocation() const { return std::get_if<Location>(&payload_); }
    const Response* response() const { return std::get_if<Response>(&payload_); }
    // The builder of a good forecast answer; none for anything else.
    const ForecastBuilder* builder() const {
        const Response* r = response();
        return r && r->value() ? r->value()->get() : nullptr;
    }

    // Builders compare by their contents, not by reference.
    bool operator==(const VeltranoAction& other) const;

private:
    template <class T>
    explicit VeltranoAction(T payload) : payload_(std::move(payload)) {}

    std::variant<AuthAction, Location, Response> payload_;
};

}  // namespace widget
