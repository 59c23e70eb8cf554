#pragma once

#include <iosfwd>
#include <memory>

#include "platform/foundation/DateFormatter.h"

namespace vbase {
class LocationResult;
class OVAlertDescriptor;
}  // namespace vbase

namespace host {

// The warnings of one location as the warning list shows them: each one's title with its level
// and its span in the location's local time, the titles in the device's language from the
// warn-type texts (downloaded once, then kept in the documents folder); or that there are none.
// The warning service must have its delegate.
class WarningReport {
public:
    static constexpr double kTextsLimitSeconds = 20;

    explicit WarningReport(std::shared_ptr<vbase::LocationResult> location);

    // False, with the reason on standard error, when the warning feed could not be read.
    bool print(std::ostream& out);

private:
    void printWarning(std::ostream& out, vbase::OVAlertDescriptor& warning) const;
    std::string span(const vbase::OVAlertDescriptor& warning) const;

    std::shared_ptr<vbase::LocationResult> location_;
    pf::DateFormatter timeFormat_;
};

}  // namespace host
