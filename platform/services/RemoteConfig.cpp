/*
 * Keeps three layers of values: defaults set by the application, active values that are read
 * first, and fetched values waiting for activation. A fetch passes from the interval check through
 * the URL session and the document parser to finishFetch, which stores the result; activate then
 * moves it into the active layer. One mutex guards the layers, the settings and the last status,
 * and the active and fetched layers are written to the file on each change. Results are reported
 * through the main queue after the mutex is released.
 */
#include "platform/services/RemoteConfig.h"

#include <utility>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/net/URLSession.h"
#include "platform/services/RemoteConfigDocument.h"
#include "platform/services/RemoteConfigStore.h"

namespace pf {

namespace fs = std::filesystem;

namespace {

Error configError(RemoteConfig::ErrorCode code, std::string description) {
    return Error::withDescription(RemoteConfig::kErrorDomain, code, std::move(description));
}

// Completions are queued even when the outcome is known at once, so they do not run under the
// mutex and may call back into the configuration.
void onMain(std::function<void()> work) { DispatchQueue::main().async(std::move(work)); }

}  // namespace

RemoteConfig& RemoteConfig::remoteConfig() {
    return *sandboxShared<RemoteConfig>([] {
        // The object must be owned by a shared_ptr, because fetch calls weak_from_this. The
        // private Key keeps other code from constructing one outside that arrangement.
        return std::make_shared<RemoteConfig>(Key{}, Environment::current().sandboxRoot() / "Library" / "RemoteConfig" /
                                                         "RemoteConfig.plist");
    });
}

RemoteConfig::RemoteConfig(Key, fs::path file)
    : file_(std::move(file)),
      session_(URLSession::sessionWithConfiguration(URLSessionConfiguration::ephemeralSessionConfiguration())) {
    // No lock is needed here, since no other thread can hold the object yet.
    load();
}

RemoteConfig::~RemoteConfig() = default;

void RemoteConfig::load() {
    auto stored = RemoteConfigStore::read(file_);
    if (!stored) return;
    active_ = std::move(stored->active);
    fetched_ = std::move(stored->fetched);
    lastFetch_ = stored->lastFetch;
}

// The caller holds mutex_, as the three stored members must belong together. A failure is logged
// here and also returned, so that the caller can report or undo its change.
Error RemoteConfig::storeLocked() const {
    const Error error = RemoteConfigStore{active_, fetched_, lastFetch_}.write(file_);
    if (error) Log::write("Remote configuration could not be kept: " + error.localizedDescription());
    return error;
}

RemoteConfigSettings RemoteConfig::configSettings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void RemoteConfig::setConfigSettings(RemoteConfigSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

void RemoteConfig::setDocumentURL(std::string url) {
    std::lock_guard lock(mutex_);
    documentURL_ = std::move(url);
}

void RemoteConfig::setDefaults(Dictionary defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(defaults);
}

RemoteConfig::FetchStatus RemoteConfig::lastFetchStatus() const {
    std::lock_guard lock(mutex_);
    return lastFetchStatus_;
}

void RemoteConfig::fetch(FetchCompletion completion) {
    std::string url;
    RemoteConfigSettings settings;
    {
        std::lock_guard lock(mutex_);
        url = documentURL_;
        settings = settings_;
        // With the default interval of 43200 seconds, a fetch 3600 seconds after the last one
        // succeeds without a transfer, while one after 50000 seconds loads the document. The time
        // is read back from the file at launch, so the interval spans launches.
        const bool recent = lastFetch_ && Date::now().timeIntervalSinceDate(*lastFetch_) < settings.minimumFetchInterval;
        if (recent) {
            lastFetchStatus_ = FetchStatus::Success;
            return onMain([completion = std::move(completion)] {
                if (completion) completion(FetchStatus::Success, Error());
            });
        }
    }
    // finishFetch locks mutex_ itself, so it is called after the block above has released it. The
    // address is checked after the interval, so a recent fetch succeeds even without one.
    if (url.empty()) return finishFetch(std::nullopt, configError(kNoDocumentAddress, "no address of the service"), std::move(completion));
    URLRequest request(url);
    request.setTimeoutInterval(settings.fetchTimeout);
    // A weak reference keeps a running transfer from prolonging the configuration's life; once the
    // object is gone, the answer is dropped.
    std::weak_ptr<RemoteConfig> weak = weak_from_this();
    auto task = session_->dataTaskWithRequest(
        request, [weak, completion = std::move(completion)](Data data, std::optional<HTTPURLResponse> response, Error error) mutable {
            auto self = weak.lock();
            if (!self) return;
            // An error status and a failed transfer both become kFetchFailed. The else matters:
            // without it, a status error made here would be wrapped a second time as a loading
            // error.
            if (!error && response && response->statusCode() != 200)
                error = configError(kFetchFailed, "the service answered status " + std::to_string(response->statusCode()));
            else if (error)
                error = configError(kFetchFailed, "the document could not be loaded: " + error.localizedDescription());
            std::optional<Dictionary> entries;
            if (!error) entries = RemoteConfigDocument::parse(data, &error);
            self->finishFetch(std::move(entries), std::move(error), std::move(completion));
        });
    task->resume();
}

void RemoteConfig::finishFetch(std::optional<Dictionary> entries, Error error, FetchCompletion completion) {
    FetchStatus status = FetchStatus::Failure;
    {
        std::lock_guard lock(mutex_);
        // Without entries, fetched_ and lastFetch_ stay untouched, so a failed transfer or
        // unreadable document does not hold back the next try.
        if (entries) {
            fetched_ = std::move(entries);
            lastFetch_ = Date::now();
            if (Error stored = storeLocked()) error = configError(kStorageFailed, "the fetched values could not be kept");
            else status = FetchStatus::Success;
        }
        lastFetchStatus_ = status;
    }
    onMain([completion = std::move(completion), status, error = std::move(error)] {
        if (completion) completion(status, error);
    });
}

void RemoteConfig::activate(ActivateCompletion completion) {
    Error error;
    {
        std::lock_guard lock(mutex_);
        if (!fetched_) {
            error = configError(kNothingToActivate, "the newest fetched values are active already");
        } else {
            // With A active and B fetched, this makes B active and leaves nothing fetched, and
            // that state is written. If writing fails, B returns to fetched_ and A to active_, so
            // activation can be tried again.
            Dictionary previous = std::exchange(active_, std::move(*fetched_));
            fetched_.reset();
            if (storeLocked()) {
                fetched_ = std::exchange(active_, std::move(previous));
                error = configError(kStorageFailed, "the activated values could not be kept");
            }
        }
    }
    onMain([completion = std::move(completion), error] {
        if (completion) completion(!error, error);
    });
}

RemoteConfigValue RemoteConfig::configValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // Fetched values are not consulted before activation. A key in neither layer gives a value
    // whose source is Static.
    if (const Value* remote = find(active_, key)) return RemoteConfigValue(*remote, RemoteConfigValue::Source::Remote);
    if (const Value* fallback = find(defaults_, key)) return RemoteConfigValue(*fallback, RemoteConfigValue::Source::Default);
    return {};
}

}  // namespace pf
