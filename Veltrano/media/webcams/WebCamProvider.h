#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/media/webcams/WebCam.h"
#include "Veltrano/media/webcams/WebCamProviderDelegate.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/Point.h"

namespace app {

// A source of webcams around a place: asked for a list, it answers through its delegate
// (held weakly). This base asks nobody and holds nothing. Main thread only.
class WebCamProvider : public pf::Object {
public:
    explicit WebCamProvider(std::weak_ptr<WebCamProviderDelegate> delegate) : delegate_(std::move(delegate)) {}
    ~WebCamProvider() override = default;

    std::shared_ptr<WebCamProviderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebCamProviderDelegate> delegate) { delegate_ = std::move(delegate); }
    // The credit line the list shows as the provider's section title.
    const std::string& providerName() const { return providerName_; }
    void setProviderName(std::string name) { providerName_ = std::move(name); }
    // From the moment a list is asked for until it (or a picture) is delivered.
    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool loading) { isLoading_ = loading; }

    // `location`: x the longitude, y the latitude (degrees); `radius` in kilometres.
    virtual void updateWebCamsForLocation(pf::Point /*location*/, float /*radius*/, int /*limit*/) {}
    virtual void downloadWebCamImages() {}
    virtual std::vector<std::shared_ptr<WebCam>> getWebCams() const { return {}; }
    virtual std::shared_ptr<WebCam> getWebCamForId(std::uint64_t /*webcamId*/) const { return nullptr; }

protected:
    // Tells the delegate, when there is one, after clearing the loading flag.
    void tellDelegate();

private:
    std::weak_ptr<WebCamProviderDelegate> delegate_;
    std::string providerName_;
    bool isLoading_ = false;
};

}  // namespace app
