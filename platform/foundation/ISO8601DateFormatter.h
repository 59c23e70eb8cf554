#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/Date.h"

namespace pf {

class DateFormatter;

// Reads internet date and time: "2016-05-01T14:30:45Z", or with an offset written with a colon,
// "2016-05-01T14:30:45+02:00". Nothing else reads as a date: no offset without a colon, no
// fractions of a second, no blank, no lower-case letter, no field out of its range. Safe to
// share between threads.
class ISO8601DateFormatter {
public:
    ISO8601DateFormatter();
    ~ISO8601DateFormatter();
    ISO8601DateFormatter(const ISO8601DateFormatter&) = delete;
    ISO8601DateFormatter& operator=(const ISO8601DateFormatter&) = delete;

    std::optional<Date> dateFromString(std::string_view text) const;

private:
    std::unique_ptr<DateFormatter> formatter_;
};

}  // namespace pf
