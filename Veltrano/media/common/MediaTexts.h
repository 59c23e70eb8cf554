#pragma once

#include <string>

namespace app {

// The media screens' texts: their own table ("Media") first, then the application's.
class MediaTexts {
public:
    MediaTexts() = delete;
    static std::string localized(const std::string& key);
};

}  // namespace app
