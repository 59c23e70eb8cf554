/*
 * Guards the two offsets and the term of a paging record with one mutex, held for a single read or
 * write. Getters return copies, so no caller refers to guarded memory after the unlock.
 */
#include "VeltranoBaseFramework/data/search/CitiesNode.h"

#include "platform/foundation/Format.h"

namespace vbase {

Number CitiesNode::nextOffset() const {
    const std::lock_guard lock(mutex_);
    return nextOffset_;
}

void CitiesNode::setNextOffset(Number offset) {
    const std::lock_guard lock(mutex_);
    nextOffset_ = offset;
}

Number CitiesNode::previousOffset() const {
    const std::lock_guard lock(mutex_);
    return previousOffset_;
}

void CitiesNode::setPreviousOffset(Number offset) {
    const std::lock_guard lock(mutex_);
    previousOffset_ = offset;
}

std::string CitiesNode::searchTerm() const {
    const std::lock_guard lock(mutex_);
    return searchTerm_;
}

void CitiesNode::setSearchTerm(std::string term) {
    const std::lock_guard lock(mutex_);
    searchTerm_ = std::move(term);
}

// Reads the fields directly: the getters would lock mutex_ again, and a std::mutex is not
// recursive.
std::string CitiesNode::description() const {
    const std::lock_guard lock(mutex_);
    return pf::format("%@, %@, %@", nextOffset_.toValue(), previousOffset_.toValue(), searchTerm_);
}

}  // namespace vbase
