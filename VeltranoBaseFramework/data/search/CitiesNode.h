#pragma once

#include <mutex>
#include <string>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/Object.h"

namespace vbase {

// The paging of one list of a search answer. Readers fill it on the transfer's thread while the
// result may already be read elsewhere, so every property is read and written under a lock.
class CitiesNode : public pf::Object {
public:
    CitiesNode() = default;

    Number nextOffset() const;
    void setNextOffset(Number offset);
    Number previousOffset() const;
    void setPreviousOffset(Number offset);
    // The readers leave it empty.
    std::string searchTerm() const;
    void setSearchTerm(std::string term);

    // "next, previous, term".
    std::string description() const override;

private:
    mutable std::mutex mutex_;
    Number nextOffset_ = 0;
    Number previousOffset_ = -1;
    std::string searchTerm_;
};

}  // namespace vbase
