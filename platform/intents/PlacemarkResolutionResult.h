/*
 * Pairs a resolution kind with a list of placemarks, so that one type covers a single match,
 * several candidates and no place at all. Factories are the only public way to build one from
 * parts, which keeps the list's length in step with the kind.
 */
#pragma once

#include <optional>
#include <vector>

#include "platform/intents/ResolutionKind.h"
#include "platform/location/Placemark.h"

namespace pf {

// A resolution of a placemark parameter.
class PlacemarkResolutionResult {
public:
    static PlacemarkResolutionResult success(Placemark placemark) {
        return PlacemarkResolutionResult(ResolutionKind::success, {std::move(placemark)});
    }
    // The candidates keep the order given, and their number is not checked.
    static PlacemarkResolutionResult disambiguation(std::vector<Placemark> placemarks) {
        return PlacemarkResolutionResult(ResolutionKind::disambiguation, std::move(placemarks));
    }
    // An absent placemark gives an empty list, a present one a list of one.
    static PlacemarkResolutionResult confirmationRequired(std::optional<Placemark> placemark) {
        std::vector<Placemark> list;
        if (placemark) list.push_back(std::move(*placemark));
        return PlacemarkResolutionResult(ResolutionKind::confirmationRequired, std::move(list));
    }
    static PlacemarkResolutionResult needsValue() { return PlacemarkResolutionResult(ResolutionKind::needsValue, {}); }
    static PlacemarkResolutionResult notRequired() { return PlacemarkResolutionResult(ResolutionKind::notRequired, {}); }
    static PlacemarkResolutionResult unsupported() { return PlacemarkResolutionResult(ResolutionKind::unsupported, {}); }

    ResolutionKind kind() const { return kind_; }
    const std::vector<Placemark>& placemarks() const { return placemarks_; }

private:
    PlacemarkResolutionResult(ResolutionKind kind, std::vector<Placemark> placemarks)
        : kind_(kind), placemarks_(std::move(placemarks)) {}

    ResolutionKind kind_;
    // Holds one entry after success, at most one after confirmationRequired, and none for
    // needsValue, notRequired or unsupported.
    std::vector<Placemark> placemarks_;
};

}  // namespace pf
