/*
 * Fetches the warnings of a location, keeps the raw answers in a cache for a limited time and can
 * filter the lists by a configuration file; it also has helpers that select, test and split
 * warnings by time. Each request looks for a fresh body first, then at the set of running
 * downloads, and only then goes to the network. Bodies are cached unparsed, so a cached answer is
 * parsed anew at each use. Delegate, queue, pending set, cache and proxy have a mutex each;
 * delegate questions and completions run with none of them held.
 */
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "VeltranoBaseFramework/data/warnings/OVAlertParser.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/net/URLError.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"

namespace vbase {

namespace {

constexpr const char* kDefaultLanguage = "en";
constexpr const char* kDefaultLocaleIdentifier = "en_US";
constexpr const char* kLocationKey = "location";

[[noreturn]] void invalidObject(const char* reason) {
    throw pf::Exception(OVAlertService::kInvalidObjectException, reason);
}

std::shared_ptr<OVAlertDescriptor> descriptorIn(const pf::Value& element) {
    auto alert = element.objectAs<OVAlertDescriptor>();
    if (!alert) invalidObject("alerts must contain of AlertDescriptor Objects");
    return alert;
}

// An absent date compares with nothing: a warning or range without it matches no test.
bool before(const std::optional<pf::Date>& a, const std::optional<pf::Date>& b) { return a && b && *a < *b; }
bool notAfter(const std::optional<pf::Date>& a, const std::optional<pf::Date>& b) { return a && b && *a <= *b; }

// Booleans count as 0 and 1, as the configuration file's switches may be written either way.
std::optional<double> numeric(const pf::Value& value) {
    if (auto flag = value.boolValue()) return *flag ? 1.0 : 0.0;
    return value.numberValue();
}

bool equalNumbers(const pf::Value& value, const std::optional<Number>& number) {
    const auto reading = numeric(value);
    return reading && number && *reading == number->doubleValue();
}

bool isEntryFor(const pf::Value& entry, const OVAlertDescriptor& alert) {
    return entry.dictionary() && equalNumbers(entry["type"], alert.type()) && equalNumbers(entry["severity"], alert.severity());
}

bool isNumberOrFlag(const pf::Value& value) { return value.boolValue() || value.numberValue(); }

// Types and levels are whole numbers; a real such as 1.5 or NaN names no pair of the settings.
bool isWholeNumber(const pf::Value& value) {
    const auto number = value.numberValue();
    // Below 9.0e15 a double holds each whole number exactly, so comparing types and levels for
    // equality is exact. 3.0 passes; 1.5 fails, as its trunc() is 1.
    return number && std::isfinite(*number) && std::trunc(*number) == *number && std::fabs(*number) < 9.0e15;
}

bool isSuccess(const pf::HTTPURLResponse& response) {
    return response.statusCode() >= 200 && response.statusCode() < 300;
}

// Warnings without an end sort first, so the order is strict and weak.
bool endsEarlier(const pf::Value& a, const pf::Value& b) {
    const auto& first = descriptorIn(a)->endDTG();
    const auto& second = descriptorIn(b)->endDTG();
    if (!second) return false;
    return !first || *first < *second;
}

bool holds(const pf::Array& list, const std::shared_ptr<OVAlertDescriptor>& alert) {
    // Compares pointers, not contents: a copy with the same times counts as another warning.
    return std::any_of(list.begin(), list.end(),
                       [&](const pf::Value& element) { return element.objectAs<OVAlertDescriptor>() == alert; });
}

void appendPiece(pf::Array& pieces, const OVAlertDescriptor& alert, const std::optional<pf::Date>& start,
                 const std::optional<pf::Date>& end) {
    // An empty piece is dropped, and so is one with an absent bound. The copy below matters: the
    // original is shared with the caller's list and must keep its own times.
    if (!before(start, end)) return;
    auto piece = alert.copy();
    piece->setStartDTG(start);
    piece->setEndDTG(end);
    pieces.emplace_back(std::move(piece));
}

void logDownloadFailure(std::int64_t uid, const pf::Error& error) {
    pf::Log::write("Warning download for location " + std::to_string(uid) + " failed: " + error.description());
}

pf::Error unreadableFeedError() {
    return pf::Error::withDescription(OVAlertService::kErrorDomain, OVAlertService::kUnreadableFeedError,
                                      "The warning feed could not be read");
}

}  // namespace

OVAlertService& OVAlertService::sharedManager() {
    // The service has to be owned by a shared pointer, since downloads call shared_from_this().
    return *pf::sandboxShared<OVAlertService>([] { return std::make_shared<OVAlertService>(); });
}

OVAlertService::OVAlertService() : alertQueue_(pf::OperationQueue::create("OVAlertService")) {
    alertQueue_->setMaxConcurrentOperationCount(kMaxConcurrentOperations);
    // The observers hold the cache weakly and not the service: a notification that comes after the
    // service is gone finds nothing to clear.
    const std::weak_ptr<Cache> cache = cache_;
    const auto clear = [cache](const pf::Notification&) {
        if (auto alive = cache.lock()) alive->clear();
    };
    pf::NotificationCenter& center = pf::NotificationCenter::defaultCenter();
    backgroundToken_ = center.addObserver(pf::ApplicationDidEnterBackgroundNotification, nullptr, clear);
    memoryWarningToken_ = center.addObserver(pf::ApplicationDidReceiveMemoryWarningNotification, nullptr, clear);
}

OVAlertService::~OVAlertService() = default;

// Range helpers

pf::Array OVAlertService::alertsForRange(const OVTimeRange& range, const pf::Array& alerts) {
    pf::Array selected;
    for (const pf::Value& element : alerts) {
        const auto alert = descriptorIn(element);
        // Touching is not enough: for the range 10 to 12, a warning from 12 to 14 fails as 12 is
        // not before 12, and one from 8 to 10 fails likewise.
        if (before(range.startDtg(), alert->endDTG()) && before(alert->startDTG(), range.endDtg())) {
            selected.push_back(element);
        }
    }
    return selected;
}

pf::Array OVAlertService::alertsForTime(pf::Date date, const pf::Array& alerts) {
    pf::Array selected;
    for (const pf::Value& element : alerts) {
        const auto alert = descriptorIn(element);
        // Both ends count, so a warning from 10 to 12 holds at 10 and at 12.
        if (notAfter(alert->startDTG(), date) && notAfter(date, alert->endDTG())) selected.push_back(element);
    }
    return selected;
}

bool OVAlertService::checkForAlertInTime(pf::Date date, const pf::Array& alerts) {
    for (const pf::Value& element : alerts) {
        const auto alert = descriptorIn(element);
        if (notAfter(alert->startDTG(), date) && notAfter(date, alert->endDTG())) return true;
    }
    return false;
}

bool OVAlertService::checkForAlertInTimeRange(const OVTimeRange& range, const pf::Value& alerts) {
    if (!range.startDtg()) invalidObject("Timerange must consist of 1 or 2 NSDate Objects");
    if (!alerts.isNull() && !alerts.array()) invalidObject("alerts must be an array or nil");
    const pf::Array none;
    const pf::Array& list = alerts.array() ? *alerts.array() : none;
    std::vector<std::shared_ptr<OVAlertDescriptor>> checked;
    // All elements are checked before the first comparison, so a wrong one throws even when an
    // earlier warning would match.
    for (const pf::Value& element : list) checked.push_back(descriptorIn(element));

    const auto& rs = range.startDtg();
    const auto& re = range.endDtg();
    for (const auto& alert : checked) {
        const auto& as = alert->startDTG();
        const auto& ae = alert->endDTG();
        // With the range 10 to 12, a warning from 11 to 15 starts within it, one from 8 to 11 ends
        // within it and one from 8 to 15 spans it. One from 8 to 10 also counts, unlike in
        // alertsForRange(), as its end may equal the range's start.
        const bool startsWithin = notAfter(rs, as) && before(as, re);
        const bool endsWithin = notAfter(rs, ae) && before(ae, re);
        const bool spans = notAfter(as, rs) && before(re, ae);
        if (startsWithin || endsWithin || spans) return true;
    }
    return false;
}

pf::Array OVAlertService::filterAlertList(const pf::Array& alerts, const std::optional<pf::Array>& config) {
    if (!config) return alerts;
    pf::Array kept;
    for (const pf::Value& element : alerts) {
        const auto alert = descriptorIn(element);
        bool on = false;
        bool off = false;
        for (const pf::Value& entry : *config) {
            if (!isEntryFor(entry, *alert)) continue;
            const auto active = numeric(entry["active"]);
            // Several entries may name the same pair, and one that is on outweighs those that are
            // off. Entries with 0 and 1 keep the warning, a single 0 drops it, and a value such as
            // 2 sets neither flag, so the warning is kept.
            on = on || active == 1.0;
            off = off || active == 0.0;
        }
        // A type or level the user never saw in the settings counts as chosen.
        if (on || !off) kept.push_back(element);
    }
    return kept;
}

std::optional<pf::Array> OVAlertService::usableConfig(const pf::Value& root) {
    const pf::Array* entries = root.array();
    if (!entries) return std::nullopt;
    // One bad entry rejects the whole configuration, and filterAlertList() then lets all warnings
    // through instead of filtering by half of it. An empty array is usable and filters nothing
    // either.
    for (const pf::Value& entry : *entries) {
        if (!entry.dictionary() || !isWholeNumber(entry["type"]) || !isWholeNumber(entry["severity"]) ||
            !isNumberOrFlag(entry["active"])) {
            return std::nullopt;
        }
    }
    return *entries;
}

// True only when outer contains inner, bounds included; a partial overlap gives false. Equal
// ranges contain each other, and a warning without a start or an end contains nothing and is
// contained by nothing.
bool OVAlertService::overlapsRange(const OVAlertDescriptor& outer, const OVAlertDescriptor& inner) {
    return notAfter(outer.startDTG(), inner.startDTG()) && notAfter(inner.endDTG(), outer.endDTG());
}

pf::Array OVAlertService::distinctizeTimesForAlert(const OVAlertDescriptor& alert, const OVAlertDescriptor& alert2) {
    pf::Array pieces;
    // Cuts the time of alert2 out of alert: 8 to 20 without 10 to 12 gives 8 to 10 and 12 to 20.
    // When both start at 8, the first piece would run from 8 to 8 and is dropped, which leaves
    // one.
    appendPiece(pieces, alert, alert.startDTG(), alert2.startDTG());
    appendPiece(pieces, alert, alert2.endDTG(), alert.endDTG());
    return pieces;
}

pf::Array OVAlertService::createDistinctTimeRangeForSeveritiesFromArray(const pf::Array& alerts) {
    std::vector<std::shared_ptr<OVAlertDescriptor>> checked;
    for (const pf::Value& element : alerts) checked.push_back(descriptorIn(element));
    pf::Array result;
    for (std::size_t i = 0; i < checked.size(); ++i) {
        const auto& outer = checked[i];
        bool containsOther = false;
        for (std::size_t j = 0; j < checked.size(); ++j) {
            const auto& inner = checked[j];
            if (i == j || !overlapsRange(*outer, *inner)) continue;
            containsOther = true;
            const pf::Array pieces = distinctizeTimesForAlert(*outer, *inner);
            // Two pieces take the place of outer; inner is handled at its own turn. With fewer
            // pieces outer goes in whole, unless it or inner is there already. So of two warnings
            // from 8 to 12 the first is added, and the second, finding the first in the result, is
            // left out.
            if (pieces.size() >= 2) {
                result.insert(result.end(), pieces.begin(), pieces.end());
            } else if (!holds(result, outer) && !holds(result, inner)) {
                result.emplace_back(outer);
            }
        }
        if (!containsOther) result.emplace_back(outer);
    }
    return result;
}

pf::Array OVAlertService::wrapperWithArray(const pf::Array& alerts) {
    pf::Array sorted = alerts;
    // Sorting by end puts a warning that ends earlier before the one around it, so 10 to 12 comes
    // ahead of 8 to 20. The result is then 10 to 12, 8 to 10 and 12 to 20: three for two, and the
    // method returns at once. Only a shorter list goes into the loop.
    std::stable_sort(sorted.begin(), sorted.end(), endsEarlier);
    pf::Array result = createDistinctTimeRangeForSeveritiesFromArray(sorted);
    if (result.size() >= sorted.size()) return result;
    for (;;) {
        const pf::Array first = createDistinctTimeRangeForSeveritiesFromArray(result);
        result = createDistinctTimeRangeForSeveritiesFromArray(first);
        if (result.size() >= first.size()) return result;
    }
}

// Delegate, queue, pending set, cache, proxy

std::shared_ptr<OVAlertServiceDelegate> OVAlertService::serviceDelegate() const {
    const std::lock_guard lock(delegateMutex_);
    return serviceDelegate_.lock();
}

void OVAlertService::setServiceDelegate(std::weak_ptr<OVAlertServiceDelegate> delegate) {
    const std::lock_guard lock(delegateMutex_);
    serviceDelegate_ = std::move(delegate);
}

std::shared_ptr<pf::OperationQueue> OVAlertService::alertQueue() const {
    const std::lock_guard lock(queueMutex_);
    return alertQueue_;
}

void OVAlertService::setAlertQueue(std::shared_ptr<pf::OperationQueue> queue) {
    if (!queue) {
        pf::Log::write("A warning queue must be given; the current one stays");
        return;
    }
    const std::lock_guard lock(queueMutex_);
    alertQueue_ = std::move(queue);
}

void OVAlertService::enqueue(std::function<void()> operation) { alertQueue()->addOperation(std::move(operation)); }

std::set<std::int64_t> OVAlertService::locationDownloadsInProcess() const {
    const std::lock_guard lock(pendingMutex_);
    return pending_;
}

void OVAlertService::setLocationDownloadsInProcess(std::set<std::int64_t> pending) {
    const std::lock_guard lock(pendingMutex_);
    pending_ = std::move(pending);
}

bool OVAlertService::markPending(std::int64_t uid) {
    const std::lock_guard lock(pendingMutex_);
    // Test and mark in one step: only the caller that gets true may download, and it must unmark
    // the location on each way out.
    return pending_.insert(uid).second;
}

bool OVAlertService::isPending(std::int64_t uid) const {
    const std::lock_guard lock(pendingMutex_);
    return pending_.count(uid) > 0;
}

void OVAlertService::unmarkPending(std::int64_t uid) {
    const std::lock_guard lock(pendingMutex_);
    pending_.erase(uid);
}

std::optional<pf::Data> OVAlertService::freshBody(std::int64_t uid) const {
    const std::lock_guard lock(cache_->mutex);
    const auto found = cache_->entries.find(uid);
    // A stale entry stays in the map but counts as absent, until store() replaces it or the cache
    // is cleared.
    if (found == cache_->entries.end() || !found->second.isFresh(pf::Date::now())) return std::nullopt;
    return found->second.data;
}

void OVAlertService::store(std::int64_t uid, const pf::Data& body) {
    const std::lock_guard lock(cache_->mutex);
    cache_->entries.insert_or_assign(uid, OVAlertObjectCache{body, pf::Date::now().dateByAddingTimeInterval(kCacheLifetime)});
}

void OVAlertService::clearCache() { cache_->clear(); }

std::shared_ptr<OVAlertInfoProxy> OVAlertService::installedProxy() {
    const std::lock_guard lock(proxyMutex_);
    return infoProxy_;
}

// The delegate's questions are asked outside the lock, so a delegate that calls back does not
// wait on itself. The proxy is made under the lock without its delegate, which keeps it from
// asking anything there; the thread that installed it then hands it the delegate and starts its
// first download, so two threads asking at once still make one proxy and one download.
std::shared_ptr<OVAlertInfoProxy> OVAlertService::infoProxy() {
    if (auto installed = installedProxy()) return installed;
    const auto delegate = serviceDelegate();
    std::string language = kDefaultLanguage;
    std::string localeIdentifier = kDefaultLocaleIdentifier;
    if (delegate) {
        if (auto answer = delegate->languageForService(*this)) language = *answer;
        if (auto answer = delegate->localeForService(*this)) localeIdentifier = answer->identifier();
    }
    std::shared_ptr<OVAlertInfoProxy> made;
    {
        const std::lock_guard lock(proxyMutex_);
        // Another thread may have installed a proxy while the delegate was being asked; its proxy
        // wins, and the answers collected here are dropped.
        if (infoProxy_) return infoProxy_;
        made = std::make_shared<OVAlertInfoProxy>(language, localeIdentifier);
        infoProxy_ = made;
    }
    made->setServiceDelegate(std::weak_ptr<OVServiceDelegate>(delegate));
    made->currentDescriptors();
    return made;
}

void OVAlertService::setInfoProxy(std::shared_ptr<OVAlertInfoProxy> proxy) {
    const std::lock_guard lock(proxyMutex_);
    // Null is accepted and makes the next infoProxy() build a new proxy.
    infoProxy_ = std::move(proxy);
}

// Reading and handing out

std::optional<pf::Dictionary> OVAlertService::readBody(const pf::Data& body) {
    OVAlertParser reader;
    if (!reader.parseData(body)) return std::nullopt;
    return reader.result();
}

std::optional<pf::Array> OVAlertService::listOf(const pf::Dictionary& result) {
    const pf::Value* list = pf::find(result, OVAlertListKey);
    if (!list || !list->array()) return std::nullopt;
    return *list->array();
}

std::optional<pf::Array> OVAlertService::handOut(std::optional<pf::Array> list) {
    const auto delegate = serviceDelegate();
    const auto configURL = delegate ? delegate->configURLForService(*this) : std::nullopt;
    // Without a configuration file the list passes unchanged, none included. With one, none turns
    // into an empty list.
    if (!configURL) return list;
    std::optional<pf::Array> config;
    if (auto file = pf::PropertyList::readFile(*configURL)) config = usableConfig(*file);
    return filterAlertList(list.value_or(pf::Array{}), config);
}

// Downloads

std::optional<pf::URLRequest> OVAlertService::feedRequest(std::int64_t uid) {
    const auto delegate = serviceDelegate();
    const auto server = delegate ? delegate->serverForService(*this) : std::nullopt;
    const auto path = delegate ? delegate->pathForService(*this) : std::nullopt;
    if (!server || !path) {
        pf::Log::write("No warning server for location " + std::to_string(uid));
        return std::nullopt;
    }
    const std::string url = *server + *path + "/AlertFeed.php?lid=" + std::to_string(Number(uid).intValue());
    return pf::URLRequest(url, pf::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kTimeoutInterval);
}

void OVAlertService::getAlertsForLocation(const std::shared_ptr<LocationResult>& location, Completion completion) {
    const auto uid = location ? location->uid() : std::nullopt;
    if (!uid) {
        // Called before the method returns, with an empty list next to the error; failed downloads
        // give no list instead.
        if (completion) completion(pf::Array{}, pf::Error(kInvalidArgumentDomain, kInvalidArgumentError));
        return;
    }
    // Called only so that the proxy exists and can fetch the warn-type texts alongside the
    // warnings.
    infoProxy();
    const std::int64_t key = uid->integerValue();
    const auto body = freshBody(key);
    // The order matters: with a fresh body at hand, markPending() is not called, so no mark is
    // left behind without a download to remove it.
    if (!body && markPending(key)) {
        auto self = shared_from_this();
        enqueue([self, key, completion = std::move(completion)]() mutable { self->startDownload(key, std::move(completion)); });
        return;
    }
    if (!body) {
        // Another request is already downloading this location. This completion is answered now
        // and not kept for that download's end: it gets an empty list with a configuration file
        // and none without, in both cases with no error.
        if (completion) completion(handOut(std::nullopt), {});
        return;
    }
    const auto result = readBody(*body);
    if (!completion) return;
    if (!result) return completion(std::nullopt, unreadableFeedError());
    completion(handOut(listOf(*result)), {});
}

void OVAlertService::startDownload(std::int64_t uid, Completion completion) {
    const auto request = feedRequest(uid);
    if (!request) {
        // The mark goes first, so a completion that asks again right away can start a new
        // download.
        unmarkPending(uid);
        if (completion) completion(std::nullopt, pf::URLError::error(pf::URLError::kUnsupportedURL, ""));
        return;
    }
    auto self = shared_from_this();
    pf::URLSession::shared()
        .dataTaskWithRequest(*request,
                             [self, uid, completion = std::move(completion)](
                                 pf::Data data, std::optional<pf::HTTPURLResponse> response, pf::Error error) {
                                 self->finishDownload(uid, downloadOf(std::move(data), response, std::move(error)),
                                                      completion);
                             })
        ->resume();
}

void OVAlertService::finishDownload(std::int64_t uid, const Download& download, const Completion& completion) {
    if (!download.body) {
        logDownloadFailure(uid, download.error);
        unmarkPending(uid);
        if (completion) completion(std::nullopt, download.error);
        return;
    }
    // Stored before the mark is removed, so a request that comes after the unmarking can use the
    // body instead of downloading again.
    store(uid, *download.body);
    const auto result = readBody(*download.body);
    const auto list = result ? handOut(listOf(*result)) : std::nullopt;
    unmarkPending(uid);
    if (!completion) return;
    if (!result) return completion(std::nullopt, unreadableFeedError());
    completion(list, {});
}

OVAlertService::Download OVAlertService::downloadOf(pf::Data data, const std::optional<pf::HTTPURLResponse>& response,
                                                    pf::Error error) {
    // The body alone tells success: without a response the transport error is passed on, and a
    // status such as 404 becomes an error with 404 as its code. An empty 200 answer still counts
    // as a body; reading it is what fails then.
    if (!response) return Download{std::nullopt, std::move(error)};
    if (!isSuccess(*response)) return Download{std::nullopt, pf::Error(kErrorDomain, response->statusCode())};
    return Download{std::move(data), {}};
}

OVAlertService::Download OVAlertService::sendSynchronous(const pf::URLRequest& request) const {
    pf::URLTransferResult outcome = pf::URLSession::shared().sendSynchronous(request);
    return downloadOf(std::move(outcome.data), outcome.response, std::move(outcome.error));
}

pf::Array OVAlertService::getAlertsForLocation(const std::shared_ptr<LocationResult>& location,
                                               std::weak_ptr<AlertObserver> observer) {
    const auto uid = location ? location->uid() : std::nullopt;
    if (!uid) return {};
    infoProxy();
    const std::int64_t key = uid->integerValue();
    const auto body = freshBody(key);
    // The empty list returned after marking means that the observer is told later, once a readable
    // body has come. When another request holds the mark, the list is empty too, but this observer
    // is not told.
    if (!body && markPending(key)) {
        auto self = shared_from_this();
        enqueue([self, location, key, observer = std::move(observer)] { self->observeDownload(location, key, observer); });
        return {};
    }
    const auto result = body ? readBody(*body) : std::nullopt;
    if (!result) return {};
    return handOut(listOf(*result)).value_or(pf::Array{});
}

void OVAlertService::observeDownload(const std::shared_ptr<LocationResult>& location, std::int64_t uid,
                                     const std::weak_ptr<AlertObserver>& observer) {
    const auto request = feedRequest(uid);
    // Without a request an empty Download stands in, so this case takes the failure branch and
    // reaches the one unmarkPending() at the end.
    const Download download = request ? sendSynchronous(*request) : Download{};
    if (download.body) {
        store(uid, *download.body);
        if (auto result = readBody(*download.body)) {
            result->insert_or_assign(kLocationKey, pf::Value(location));
            // The observer is looked up on the main queue, at the time of delivery; if it is gone
            // by then, the result is dropped.
            pf::DispatchQueue::main().async([observer, result = std::move(*result)] {
                if (auto target = observer.lock()) target->alertsUpdated(result);
            });
        }
    } else {
        logDownloadFailure(uid, download.error);
    }
    unmarkPending(uid);
}

std::optional<pf::Array> OVAlertService::getAlertsForLocation(const std::shared_ptr<LocationResult>& location) {
    const auto uid = location ? location->uid() : std::nullopt;
    // An empty list here, while none stands for a failed, unreadable or running download.
    if (!uid) return pf::Array{};
    infoProxy();
    const std::int64_t key = uid->integerValue();
    auto body = freshBody(key);
    // This variant waits for its own transfer but not for another's: a location already being
    // downloaded gives none at once. It only reads the mark, so it has none to remove on return.
    if (!body && isPending(key)) return std::nullopt;
    if (!body) {
        const auto request = feedRequest(key);
        if (!request) return std::nullopt;
        const Download download = sendSynchronous(*request);
        if (!download.body) {
            logDownloadFailure(key, download.error);
            return std::nullopt;
        }
        store(key, *download.body);
        body = download.body;
    }
    const auto result = readBody(*body);
    if (!result) return std::nullopt;
    return handOut(listOf(*result));
}

}  // namespace vbase
