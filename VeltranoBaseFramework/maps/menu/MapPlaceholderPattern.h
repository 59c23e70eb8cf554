#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace vbase {

// One `$name` placeholder of a layer's address pattern, compiled once: a dollar sign, the name in
// any letter case and a word boundary, so "$lvl/" and "$LVL." match while "$lvl_2" does not.
class MapPlaceholderPattern {
public:
    // Nothing when the expression does not compile.
    static std::unique_ptr<MapPlaceholderPattern> compile(std::string_view name);
    explicit MapPlaceholderPattern(std::unique_ptr<icu::RegexPattern> pattern);
    ~MapPlaceholderPattern();
    MapPlaceholderPattern(const MapPlaceholderPattern&) = delete;
    MapPlaceholderPattern& operator=(const MapPlaceholderPattern&) = delete;

    // Replaces every match in `text` by `value`, taken literally; false (and `text` unchanged)
    // when the matcher fails.
    bool replaceAll(std::string& text, std::string_view value) const;

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

}  // namespace vbase
