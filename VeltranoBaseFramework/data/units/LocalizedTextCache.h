#pragma once

#include <map>
#include <mutex>
#include <string>

namespace vbase {

// The texts of one deliverable's string table in the language of the moment, each looked up in
// the bundle once. Formatting a value asks for its unit text every time; the bundle's look-up
// builds paths and table keys, which costs more than the formatting. A change of language or of
// resource folder starts the texts afresh. Thread-safe.
class LocalizedTextCache {
public:
    explicit LocalizedTextCache(std::string deliverable) : deliverable_(std::move(deliverable)) {}
    LocalizedTextCache(const LocalizedTextCache&) = delete;
    LocalizedTextCache& operator=(const LocalizedTextCache&) = delete;

    std::string text(const std::string& key);

private:
    std::string deliverable_;
    std::mutex mutex_;
    std::string language_;
    std::string resourceRoot_;
    std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace vbase
