/*
 * Describes a failure by its case number alone; the underlying error's text is not included.
 */
#include "SkyglassWidgetExtension/data/network/APIError.h"

#include "SkyglassWidgetExtension/data/network/GenericErrorText.h"

namespace widget {

std::string APIError::localizedDescription() const {
    return genericErrorText("widget.APIError", static_cast<std::int64_t>(case_));
}

}  // namespace widget
