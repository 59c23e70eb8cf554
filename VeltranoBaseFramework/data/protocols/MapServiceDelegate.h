#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/protocols/OVServiceDelegate.h"
#include "platform/foundation/Value.h"

namespace vbase {

class KEImageDescriptor;

// The host of the map service: menus, frame lists and tiles. A cache-file question left
// unanswered keeps that cache in memory only.
class MapServiceDelegate : public virtual OVServiceDelegate {
public:
    // The top-level menu groups.
    virtual void didFinishDownloadWithResult(const pf::Object& service, const pf::Array& groups) = 0;

    // Server of the menu requests, in place of serverForService.
    virtual std::optional<std::string> serverForMenuOfService(const pf::Object& /*service*/) { return std::nullopt; }
    virtual void didFinishGribMenuDownloadWithResult(const pf::Object& /*service*/, const pf::Array& /*entries*/) {}
    virtual void didFinishGribProductionDownloadWithResult(const pf::Object& /*service*/, const pf::Value& /*result*/,
                                                           const std::string& /*parameter*/,
                                                           std::int32_t /*pressureLevel*/) {}
    // The frame times (dates) of layer `parameter`.
    virtual void didFinishProductionDownloadWithResult(const pf::Object& /*service*/, const pf::Array& /*frameTimes*/,
                                                       const std::string& /*parameter*/) {}
    // The frame dictionaries of layer `parameter`, in ascending time.
    virtual void didFinishProductionDownloadWithDicts(const pf::Object& /*service*/, const pf::Array& /*frames*/,
                                                      const std::string& /*parameter*/) {}
    virtual void didLoadImageForImageDescriptor(const std::shared_ptr<KEImageDescriptor>& /*descriptor*/) {}
    virtual void didFailLoadForImageDescriptor(const pf::Object& /*service*/,
                                               const std::shared_ptr<KEImageDescriptor>& /*descriptor*/) {}
    virtual std::optional<bool> isTileVisible(const pf::Object& /*service*/,
                                              const std::shared_ptr<KEImageDescriptor>& /*descriptor*/) {
        return std::nullopt;
    }

    virtual std::optional<std::filesystem::path> urlForMenuConfigCacheOfService(const pf::Object& /*service*/) {
        return std::nullopt;
    }
    virtual std::optional<std::filesystem::path> urlForMenuCacheOfService(const pf::Object& /*service*/) {
        return std::nullopt;
    }
    virtual std::optional<std::filesystem::path> urlForProductionCacheOfService(const pf::Object& /*service*/) {
        return std::nullopt;
    }
    virtual std::optional<std::filesystem::path> urlForGribMenuCacheOfService(const pf::Object& /*service*/) {
        return std::nullopt;
    }
    virtual std::optional<std::filesystem::path> urlForGribMenuConfigCacheOfService(const pf::Object& /*service*/) {
        return std::nullopt;
    }

    // Seconds of background execution left.
    virtual std::optional<double> backgroundTimeRemaining() { return std::nullopt; }
};

}  // namespace vbase
