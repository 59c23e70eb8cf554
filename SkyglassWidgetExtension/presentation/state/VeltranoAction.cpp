/*
 * Compares two actions by kind first, then by the payload that kind carries.
 */
#include "SkyglassWidgetExtension/presentation/state/VeltranoAction.h"

namespace widget {

namespace {

bool sameBuilder(const std::shared_ptr<const ForecastBuilder>& a, const std::shared_ptr<const ForecastBuilder>& b) {
    // If either pointer is null the pointers themselves are compared: two nulls match, and null
    // never equals a builder.
    if (!a || !b) return a == b;
    return *a == *b;
}

}  // namespace

bool VeltranoAction::operator==(const VeltranoAction& other) const {
    // Must come first: equal kinds guarantee that the accessors on other return non-null below.
    if (kind() != other.kind()) return false;
    if (const AuthAction* a = authAction()) return *a == *other.authAction();
    if (const Location* l = requestedLocation()) return *l == *other.requestedLocation();
    const Response& mine = *response();
    const Response& theirs = *other.response();
    if (mine.isSuccess() != theirs.isSuccess()) return false;
    if (mine.isSuccess()) return sameBuilder(*mine.value(), *theirs.value());
    return *mine.error() == *theirs.error();
}

}  // namespace widget
