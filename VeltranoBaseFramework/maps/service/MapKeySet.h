#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_set>

namespace vbase {

// A set of texts behind one lock, for the lists of downloads in progress that every map service
// of the process shares: each test and change holds the lock, so a test and the change it
// decides are one step when made through `insert`.
class MapKeySet {
public:
    // False when `key` was there already.
    bool insert(const std::string& key);
    void erase(const std::string& key);
    bool contains(const std::string& key) const;
    bool empty() const;
    std::size_t size() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::unordered_set<std::string> keys_;
};

}  // namespace vbase
