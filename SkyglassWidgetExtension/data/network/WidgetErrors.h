#pragma once

#include <string>

namespace widget {

// Declared beside the token for completeness; the widget raises only
// VeltranoKitError::dateISO8601TimeZoneCanNotBeExtracted.
enum class AuthenticationError { tokenNonExistent, tokenExpired };

enum class TokenProviderError { nonExistent, expired, userDefaultsStorageFailure };

enum class VeltranoKitError {
    sunPositionNotAvailableOnGivenLocationTime,
    mapboxPlaceQueryFailed,
    placesCanNotBeRetrievedFromUserDefaults,
    placeNotAvailableOnUserDefaults,
    favourtiesPlacesNotReordered,
    dateISO8601CanNotBeFormatted,
    dateISO8601TimeZoneCanNotBeExtracted,
    dateISO8601ComponentsCanNotBeExtracted,
    reachedMaximumAmountOfFavourites,
    dataWasNotValidJSON,
    wardenoServerError,
};

std::string debuggingText(TokenProviderError error);
// The generic texts, from the type's name and the number of the case.
std::string localizedDescription(AuthenticationError error);
std::string localizedDescription(VeltranoKitError error);

}  // namespace widget
