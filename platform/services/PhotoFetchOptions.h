#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace pf {

// Which objects a photo-library fetch answers, in which order. The predicate is an equality
// given in the platform's format, "title=%@" or "localIdentifier == %@", with its one argument;
// the keys are "title" (also "localizedTitle"), "localIdentifier" and "mediaType".
class PhotoFetchOptions {
public:
    struct Predicate {
        std::string key;
        Value argument;
    };
    struct SortDescriptor {
        std::string key;  // "localizedTitle", "title", "creationDate" or "localIdentifier"
        bool ascending = true;
    };

    // Throws pf::Exception for a format that is no equality of a known key with "%@".
    void setPredicate(const std::string& format, Value argument);
    const std::optional<Predicate>& predicate() const { return predicate_; }

    // Throws pf::Exception for an unknown key.
    void setSortDescriptors(std::vector<SortDescriptor> descriptors);
    const std::vector<SortDescriptor>& sortDescriptors() const { return sortDescriptors_; }

    bool includeHiddenAssets() const { return includeHiddenAssets_; }
    void setIncludeHiddenAssets(bool include) { includeHiddenAssets_ = include; }

private:
    std::optional<Predicate> predicate_;
    std::vector<SortDescriptor> sortDescriptors_;
    bool includeHiddenAssets_ = false;
};

}  // namespace pf
