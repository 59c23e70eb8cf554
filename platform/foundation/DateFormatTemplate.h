#pragma once

#include <string>
#include <string_view>

namespace pf {

class Locale;

// The platform's date pattern for a template of fields ("EEEE MMMM d", "Md"): the locale's own
// order, separators and literals for those fields.
class DateFormatTemplate {
public:
    DateFormatTemplate() = delete;

    // The template itself when the locale has no pattern generator.
    static std::string dateFormatFromTemplate(std::string_view fields, const Locale& locale);
};

}  // namespace pf
