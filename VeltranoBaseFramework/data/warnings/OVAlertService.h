#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "VeltranoBaseFramework/data/protocols/AlertObserver.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertObjectCache.h"
#include "VeltranoBaseFramework/data/protocols/OVAlertServiceDelegate.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPURLResponse.h"
#include "platform/net/URLRequest.h"

namespace vbase {

// The severe-weather warnings of a location: downloads "AlertFeed.php?lid=<uid>" from the host
// and path its delegate answers, keeps each 2xx answer for 600 s, reads it into
// OVAlertDescriptor records and drops the warnings the user switched off in the configuration
// file the delegate names. At most one download per location runs for the completion and
// observer forms; downloads start from a queue two wide. Every list is a pf::Array of
// OVAlertDescriptor objects. The stored answers are dropped when the application enters the
// background or receives a memory warning.
//
// Threads: immediate answers run on the caller's thread; the answer after a download on the
// shared URL session's delivery queue (callers move to the main queue themselves), except when
// no delegate, server or path is there to build the address: that failure is answered on
// alertQueue. Observer messages run on the main queue.
class OVAlertService : public pf::Object, public std::enable_shared_from_this<OVAlertService> {
public:
    static constexpr const char* kErrorDomain = "de.orvenna.AlertService";
    // Codes of kErrorDomain besides the HTTP status of an answer that was not 2xx.
    static constexpr std::int64_t kUnreadableFeedError = 1;
    static constexpr const char* kInvalidArgumentDomain = "OVInvalidArgument";
    static constexpr std::int64_t kInvalidArgumentError = -9999;
    // The name of the exception the range checks raise for wrong arguments.
    static constexpr const char* kInvalidObjectException = "Invalid Object";

    static constexpr double kCacheLifetime = 600;
    static constexpr double kTimeoutInterval = 20;
    static constexpr int kMaxConcurrentOperations = 2;

    // No list comes with an error; an immediate answer for a location whose download is still
    // running is an empty list (none when the delegate names no configuration file).
    using Completion = std::function<void(std::optional<pf::Array> alerts, pf::Error error)>;

    // The sandbox's service (the process's, in the application): its cache, delegate and warn-type
    // texts start afresh with each test's sandbox.
    static OVAlertService& sharedManager();

    // Make it with std::make_shared: downloads keep the service alive until they are delivered.
    OVAlertService();
    ~OVAlertService() override;
    OVAlertService(const OVAlertService&) = delete;
    OVAlertService& operator=(const OVAlertService&) = delete;

    // The warnings that end after the range's start and start before its end (both strict).
    static pf::Array alertsForRange(const OVTimeRange& range, const pf::Array& alerts);
    // The warnings with start ≤ date ≤ end.
    static pf::Array alertsForTime(pf::Date date, const pf::Array& alerts);
    static bool checkForAlertInTime(pf::Date date, const pf::Array& alerts);
    // Whether a warning touches the range: it starts or ends within [start, end), or spans it.
    // `alerts` is an array or null.
    static bool checkForAlertInTimeRange(const OVTimeRange& range, const pf::Value& alerts);
    // Drops a warning when the configuration has entries of its "type" and "severity" with
    // "active" 0 (or false) and none with 1 (or true); a pair without entries is kept, so a type
    // or level the feed adds later shows until the user turns it off. Without a configuration
    // all are kept.
    static pf::Array filterAlertList(const pf::Array& alerts, const std::optional<pf::Array>& config);
    // The configuration file's root as the filter and the warning settings take it: an array of
    // dictionaries, each with a number "type" and "severity" and a number or boolean "active";
    // anything else is no usable configuration.
    static std::optional<pf::Array> usableConfig(const pf::Value& root);
    // Whether `inner`'s span lies within `outer`'s (containment, not mere overlap).
    static bool overlapsRange(const OVAlertDescriptor& outer, const OVAlertDescriptor& inner);

    // Warnings with distinct spans: the list sorted by end, then passes of
    // createDistinctTimeRangeForSeveritiesFromArray, repeated in pairs while a pair still drops
    // warnings. The answer is in no particular order.
    static pf::Array wrapperWithArray(const pf::Array& alerts);
    // One pass: a warning that contains another is replaced by its pieces around the inner one
    // when there are two; with fewer it is kept only when neither it nor the inner one is in the
    // answer yet (of two equal spans one stays). A warning that contains none is kept.
    static pf::Array createDistinctTimeRangeForSeveritiesFromArray(const pf::Array& alerts);
    // Copies of `alert` for its time before `alert2` starts and after `alert2` ends; a piece
    // without length, or without both of its times, is left out.
    static pf::Array distinctizeTimesForAlert(const OVAlertDescriptor& alert, const OVAlertDescriptor& alert2);

    std::shared_ptr<OVAlertServiceDelegate> serviceDelegate() const;
    void setServiceDelegate(std::weak_ptr<OVAlertServiceDelegate> delegate);
    // Runs the starts of downloads; two at a time unless replaced. A null queue is refused.
    std::shared_ptr<pf::OperationQueue> alertQueue() const;
    void setAlertQueue(std::shared_ptr<pf::OperationQueue> queue);
    // The location identifiers whose download is running.
    std::set<std::int64_t> locationDownloadsInProcess() const;
    void setLocationDownloadsInProcess(std::set<std::int64_t> pending);

    // Made once, on first need, with the delegate's language and locale ("en", "en_US" by
    // default). No delegate question is asked under a lock, so the delegate may call back.
    std::shared_ptr<OVAlertInfoProxy> infoProxy();
    void setInfoProxy(std::shared_ptr<OVAlertInfoProxy> proxy);
    // The proxy if one was made or set, without making one (which would start its download).
    std::shared_ptr<OVAlertInfoProxy> installedProxy();

    // A location without uid: an empty list and OVInvalidArgument/-9999 at once. A fresh answer
    // or a running download: at once. Otherwise after the download: its filtered list; a
    // transfer's error; kErrorDomain with the HTTP status; or kUnreadableFeedError for a body
    // the reader refuses. `completion` may be empty.
    void getAlertsForLocation(const std::shared_ptr<LocationResult>& location, Completion completion);
    // Answers the filtered list of a fresh answer, else an empty list, at once. When neither a
    // fresh answer nor a download is there, downloads and sends the reader's result (unfiltered,
    // with "location" → `location`) to the observer on the main queue.
    pf::Array getAlertsForLocation(const std::shared_ptr<LocationResult>& location,
                                   std::weak_ptr<AlertObserver> observer);
    // Blocks the calling thread for a download when there is no fresh answer. None for a running
    // download, a failure or an unreadable body; an empty list for a location without uid.
    std::optional<pf::Array> getAlertsForLocation(const std::shared_ptr<LocationResult>& location);

    void clearCache();

private:
    struct Cache {
        std::mutex mutex;
        std::map<std::int64_t, OVAlertObjectCache> entries;

        void clear() {
            const std::lock_guard lock(mutex);
            entries.clear();
        }
    };
    struct Download {
        std::optional<pf::Data> body;  // a 2xx body
        pf::Error error;
    };

    std::optional<pf::Data> freshBody(std::int64_t uid) const;
    void store(std::int64_t uid, const pf::Data& body);
    // Adds `uid` to the pending set unless it is there; false when it was.
    bool markPending(std::int64_t uid);
    bool isPending(std::int64_t uid) const;
    void unmarkPending(std::int64_t uid);

    std::optional<pf::URLRequest> feedRequest(std::int64_t uid);
    void startDownload(std::int64_t uid, Completion completion);
    void finishDownload(std::int64_t uid, const Download& download, const Completion& completion);
    void observeDownload(const std::shared_ptr<LocationResult>& location, std::int64_t uid,
                         const std::weak_ptr<AlertObserver>& observer);
    // A transfer's outcome: its body when the answer is 2xx, else the transfer's error or the status.
    static Download downloadOf(pf::Data data, const std::optional<pf::HTTPURLResponse>& response, pf::Error error);
    Download sendSynchronous(const pf::URLRequest& request) const;

    // The reader's result; none when it refuses the body.
    static std::optional<pf::Dictionary> readBody(const pf::Data& body);
    static std::optional<pf::Array> listOf(const pf::Dictionary& result);
    // The list filtered by the delegate's configuration file, when it names one.
    std::optional<pf::Array> handOut(std::optional<pf::Array> list);

    void enqueue(std::function<void()> operation);

    const std::shared_ptr<Cache> cache_ = std::make_shared<Cache>();

    mutable std::mutex queueMutex_;
    std::shared_ptr<pf::OperationQueue> alertQueue_;

    mutable std::mutex delegateMutex_;
    std::weak_ptr<OVAlertServiceDelegate> serviceDelegate_;

    mutable std::mutex pendingMutex_;
    std::set<std::int64_t> pending_;

    std::mutex proxyMutex_;
    std::shared_ptr<OVAlertInfoProxy> infoProxy_;

    pf::NotificationToken backgroundToken_;
    pf::NotificationToken memoryWarningToken_;
};

}  // namespace vbase
