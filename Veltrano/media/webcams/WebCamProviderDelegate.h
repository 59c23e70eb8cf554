#pragma once

namespace app {

class WebCamProvider;

// Hears from a webcam provider, on the main thread, after a list was stored and after each
// picture that arrived.
class WebCamProviderDelegate {
public:
    virtual ~WebCamProviderDelegate() = default;
    virtual void webcamsDidUpdate(WebCamProvider& provider) = 0;
};

}  // namespace app
