/*
 * Formats a delivered notification as one line, with %.0f rounding its date to whole seconds since
 * 1970.
 */
#include "platform/services/UserNotification.h"

#include "platform/foundation/Format.h"

namespace pf {

std::string UserNotification::description() const {
    return format("<UserNotification identifier=%@ category=%@ date=%.0f>", Value(request.identifier),
                  Value(request.content.categoryIdentifier), date.timeIntervalSince1970());
}

}  // namespace pf
