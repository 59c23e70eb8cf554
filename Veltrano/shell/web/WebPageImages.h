#pragma once

#include <memory>

#include "platform/graphics/Image.h"

namespace app {

// The back and forward pictures of the web page's history control ("back.png", "forward.png"):
// the application's resource when it has one, else a drawn chevron.
class WebPageImages {
public:
    WebPageImages() = delete;
    static std::shared_ptr<const pf::Image> back();
    static std::shared_ptr<const pf::Image> forward();
};

}  // namespace app
