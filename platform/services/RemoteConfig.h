#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/services/RemoteConfigSettings.h"
#include "platform/services/RemoteConfigValue.h"

namespace pf {

class URLSession;

// Typed values by key from a remote-configuration service: a fetch loads the service's JSON
// document (pf::RemoteConfigDocument) through pf::URLSession, and only `activate` makes the
// fetched values the ones read; keys the document lacks read the in-app defaults. A document
// that cannot be read fails the fetch and leaves every value as it was. The activated and the
// fetched values are kept in the sandbox across launches. Completions come on the main queue.
// Thread-safe.
class RemoteConfig : public std::enable_shared_from_this<RemoteConfig> {
    struct Key {
        explicit Key() = default;
    };

public:
    enum class FetchStatus { NoFetchYet, Success, Failure, Throttled };

    static constexpr const char* kErrorDomain = "RemoteConfigErrorDomain";
    enum ErrorCode : std::int64_t {
        kNoDocumentAddress = 8001,   // the service's address was never set
        kFetchFailed = 8002,         // the transfer failed or the service answered an error status
        kInvalidDocument = 8003,     // the answer is no configuration document
        kNothingToActivate = 8004,   // the newest fetched values are active already
        kStorageFailed = 8005,       // the values could not be kept in the sandbox
    };

    using FetchCompletion = std::function<void(FetchStatus status, Error error)>;
    using ActivateCompletion = std::function<void(bool changed, Error error)>;

    // The configuration of the current sandbox.
    static RemoteConfig& remoteConfig();
    RemoteConfig(Key, std::filesystem::path file);
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    RemoteConfigSettings configSettings() const;
    void setConfigSettings(RemoteConfigSettings settings);
    // Where the service answers the document (a setting of the sandbox's service).
    void setDocumentURL(std::string url);
    void setDefaults(Dictionary defaults);

    void fetch(FetchCompletion completion);
    void activate(ActivateCompletion completion);
    FetchStatus lastFetchStatus() const;

    RemoteConfigValue configValue(const std::string& key) const;

private:
    void load();
    Error storeLocked() const;
    void finishFetch(std::optional<Dictionary> entries, Error error, FetchCompletion completion);

    const std::filesystem::path file_;
    mutable std::mutex mutex_;
    RemoteConfigSettings settings_;
    std::string documentURL_;
    Dictionary defaults_;
    Dictionary active_;
    std::optional<Dictionary> fetched_;  // the newest fetched values not yet activated
    std::optional<Date> lastFetch_;
    FetchStatus lastFetchStatus_ = FetchStatus::NoFetchYet;
    std::shared_ptr<URLSession> session_;
};

}  // namespace pf
