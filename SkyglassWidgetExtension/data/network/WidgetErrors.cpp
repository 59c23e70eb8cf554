/*
 * Supplies the texts for the widget's error enums, fixed wording for token provider errors and
 * numbered generic text for the others.
 */
#include "SkyglassWidgetExtension/data/network/WidgetErrors.h"

#include "SkyglassWidgetExtension/data/network/GenericErrorText.h"

namespace widget {

std::string debuggingText(TokenProviderError error) {
    switch (error) {
    case TokenProviderError::nonExistent: return "No token stored";
    case TokenProviderError::expired: return "Token expired";
    case TokenProviderError::userDefaultsStorageFailure: return "UserDefaults storage error";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::string localizedDescription(AuthenticationError error) {
    return genericErrorText("widget.AuthenticationError", static_cast<std::int64_t>(error));
}

std::string localizedDescription(VeltranoKitError error) {
    // The number follows declaration order, so dateISO8601TimeZoneCanNotBeExtracted reads "error
    // 6"; reordering cases changes the texts.
    return genericErrorText("widget.VeltranoKitError", static_cast<std::int64_t>(error));
}

}  // namespace widget
