#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "Veltrano/shell/store/AppSettings.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace app {

// The store's answers to the frameworks' services: host and path by the asking service's class,
// language and locale, the files the services keep, and the warning types' display
// configuration. Services ask from their own queues, so every answer is safe on any thread.
class ServiceAnswers {
public:
    static constexpr const char* kServicePath = "/veltrano";
    static constexpr const char* kWarningPath = "/service";
    static constexpr const char* kGUIDStoreFileName = "guidstore.plist";
    static constexpr const char* kAlertConfigFileName = "AlertConfig.plist";
    static constexpr const char* kAlertDefinitionsResource = "AlertDefinitions";
    static constexpr const char* kAlertTypesKey = "AlertTypes";

    enum class Kind { Content, Warning, Weather };

    explicit ServiceAnswers(AppSettings settings) : settings_(std::move(settings)) {}

    // Content service, then warning service, then its information proxy; anything else is weather.
    static Kind kindOf(const pf::Object& service);
    std::string server(const pf::Object& service) const;
    static std::string path(const pf::Object& service);
    static std::string language();
    static pf::Locale locale();
    static std::filesystem::path guidStore();
    static std::optional<std::filesystem::path> alertConfig();
    // The "AlertTypes" entry of the type; empty for a type without one.
    pf::Dictionary configForType(std::int64_t type) const;

    const AppSettings& settings() const { return settings_; }

private:
    const pf::Dictionary& alertTypesLocked() const;

    const AppSettings settings_;
    mutable std::mutex mutex_;
    mutable std::optional<pf::Dictionary> alertTypes_;
};

}  // namespace app
