#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pf {

// What the device's search shows of an item and finds it by; also the content of a user
// activity. Attributes left unset are absent.
struct SearchableItemAttributeSet {
    // The generic type of data items.
    static constexpr const char* kContentTypeData = "public.data";

    std::string contentType = kContentTypeData;
    std::optional<std::string> title;
    std::optional<std::string> city;
    std::optional<std::string> country;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::vector<std::string> languages;
    std::vector<std::string> publishers;
    std::vector<std::string> keywords;
    std::optional<std::string> relatedUniqueIdentifier;

    bool operator==(const SearchableItemAttributeSet&) const = default;
};

}  // namespace pf
