/*
 * Downloads featured content and news feeds, and keeps the list of read news items in a
 * property-list file. Both kinds of request go through fetch, which first tries the shared content
 * cache and otherwise starts a download whose answer is checked, parsed, stored and then passed to
 * the delegate on the main queue. The read list is not held in memory: each operation asks the
 * delegate for the file and reads it again. The unread count joins the two halves, matching the
 * cached items of a feed against the read list.
 */
#include "VeltranoBaseFramework/maps/content/AddOnService.h"

#include <algorithm>
#include <utility>

#include "VeltranoBaseFramework/data/extensions/RFC2822Date.h"
#include "VeltranoBaseFramework/data/protocols/WeakDelegate.h"
#include "VeltranoBaseFramework/maps/content/AddOnContentCache.h"
#include "VeltranoBaseFramework/maps/content/RSSItem.h"
#include "VeltranoBaseFramework/maps/content/RSSParser.h"
#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/HTTPURLResponse.h"
#include "platform/net/URLError.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"

namespace vbase {

namespace {

// Status 399 still passes as an answer, 400 and above is a failure.
constexpr int kFirstErrorStatus = 400;

// The server's "Expires", or half an hour from now without one; none for a date that cannot be read.
std::optional<pf::Date> expiryOf(const pf::HTTPURLResponse& response) {
    const std::optional<std::string> expires = response.valueForHTTPHeaderField("Expires");
    if (!expires) return pf::Date::now().dateByAddingTimeInterval(AddOnService::kDefaultLifetime);
    std::optional<pf::Date> date = dateFromRFC2822(*expires);
    if (!date) pf::Log::write("content answer with unreadable Expires \"" + *expires + "\" is not cached");
    return date;
}

// The pointer leads into the entry and is good only as long as the entry lives. It is null for
// anything but a dictionary with a string under the key.
const std::string* guidOf(const pf::Value& entry) {
    const pf::Value& guid = entry[AddOnService::kGUIDKey];
    return entry.dictionary() ? guid.string() : nullptr;
}

bool listHolds(const pf::Array& list, const std::string& guid) {
    return std::any_of(list.begin(), list.end(), [&](const pf::Value& entry) {
        const std::string* read = guidOf(entry);
        return read && *read == guid;
    });
}

}  // namespace

// Server and path are joined with nothing between them, so one of them must bring the slash; the
// slash after the path is added here. The locale is part of the address and so of the cache key,
// which keeps the answers for different locales apart.
void AddOnService::startDownloadFeaturedContentForLocale(const pf::Locale& locale) {
    const auto server = askDelegate<AddOnServiceDelegate>(
        serviceDelegate_, [this](AddOnServiceDelegate& d) { return d.serverForService(*this); });
    const auto path = askDelegate<AddOnServiceDelegate>(
        serviceDelegate_, [this](AddOnServiceDelegate& d) { return d.pathForService(*this); });
    if (!server || !path) {
        pf::Log::write("featured content: the host gave no server or path");
        tellFailure(pf::URLError::error(pf::URLError::kUnsupportedURL, ""));
        return;
    }
    fetch(pf::format("%@%@/", *server, *path) + "getFeaturedContent.php?langCode=" + locale.identifier() +
              "&binaryOutput=1",
          Kind::Featured);
}

void AddOnService::startDownloadRSSContentForURL(const std::string& url) { fetch(url, Kind::Feed); }

// A fresh cached answer ends the request here, without a downloadStartedForService message.
// Otherwise that message goes out on the caller's thread before the request is made.
void AddOnService::fetch(const std::string& address, Kind kind) {
    if (deliverFromCache(address)) return;
    sendToDelegate<AddOnServiceDelegate>(serviceDelegate_,
                                         [this](AddOnServiceDelegate& d) { d.downloadStartedForService(*this); });
    // The transport's local cache is bypassed because freshness is decided by the content cache
    // alone.
    const pf::URLRequest request(address, pf::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kTimeoutInterval);
    // The callback holds this pointer, so the service outlives its owner's release until the
    // download has ended.
    auto self = shared_from_this();
    auto task = pf::URLSession::shared().dataTaskWithRequest(
        request, [self, address, kind](pf::Data data, std::optional<pf::HTTPURLResponse> response, pf::Error error) {
            if (kind == Kind::Featured) {
                self->featuredArrived(address, data, response, error);
            } else if (!response) {
                pf::Log::write("news feed " + address + " failed: " + error.description());
                // For a feed the delegate gets an empty error and the cause stands only in the
                // log, whereas featured content passes the transport's error on.
                self->tellFailure(pf::Error());
            } else {
                self->feedArrived(address, data, response);
            }
        });
    task->resume();
}

// A fresh answer goes out at once, on the caller's thread, under the cache lock. The owner may
// let the service go in the first message, so the second must not find it freed.
bool AddOnService::deliverFromCache(const std::string& address) {
    auto self = shared_from_this();
    return AddOnContentCache::shared().deliverFresh(address, [self](const pf::Value& data) {
        sendToDelegate<AddOnServiceDelegate>(self->serviceDelegate_, [&](AddOnServiceDelegate& d) {
            d.didCompleteDownload(*self, data);
            d.downloadCompleteForService(*self);
        });
    });
}

// Three things end in a failure message and leave the cache as it was: no response, an error
// status, and a body that is no property list. The earlier entry for the address can therefore
// still be read.
void AddOnService::featuredArrived(const std::string& address, const pf::Data& body,
                                   const std::optional<pf::HTTPURLResponse>& response, const pf::Error& error) {
    if (!response) {
        pf::Log::write("featured content " + address + " failed: " + error.description());
        tellFailure(error);
        return;
    }
    // An error page may well be a property list too (a server's default configuration): it is
    // still no answer to cache or show.
    if (response->statusCode() >= kFirstErrorStatus) {
        pf::Log::write("featured content " + response->url() + " answered HTTP status " +
                       std::to_string(response->statusCode()));
        tellFailure(pf::URLError::error(pf::URLError::kBadServerResponse, response->url()));
        return;
    }
    pf::Error readError;
    std::optional<pf::Value> configuration = pf::PropertyList::read(body, &readError);
    if (!configuration) {
        pf::Log::write("featured content " + address + " is no property list: " + readError.description());
        tellFailure(pf::Error());
        return;
    }
    // Stored before the result is announced, so a delegate that asks again on hearing it can be
    // served from the cache. An unreadable "Expires" empties the entry, yet this result is still
    // delivered.
    AddOnContentCache::shared().store(address, expiryOf(*response), *configuration);
    tellResult(std::move(*configuration));
}

// The response must be present: it is dereferenced unchecked, and fetch calls this only after
// testing it.
void AddOnService::feedArrived(const std::string& address, const pf::Data& body,
                               const std::optional<pf::HTTPURLResponse>& response) {
    if (response->statusCode() >= kFirstErrorStatus) {
        pf::Log::write("news feed " + response->url() + " answered HTTP status " +
                       std::to_string(response->statusCode()));
        pf::Error error = pf::URLError::error(pf::URLError::kBadServerResponse, response->url());
        tellFailure(std::move(error));
        return;
    }
    const std::optional<pf::Date> expires = expiryOf(*response);
    // Set before the result is posted, so the delegate can read the new expiry when the message
    // reaches it. An unreadable date clears the previous value.
    setRequestExpires(expires);
    pf::Array items = RSSParser().parseData(body);
    // Kept under the address asked for, as written, since that is what the next request and the
    // unread count look up: the transport's answering address is normalised by it and, after a
    // redirect, is another address altogether.
    AddOnContentCache::shared().store(address, expires, items);
    tellResult(std::move(items));
}

// The message holds the service, but the delegate is looked up only when it runs, so one set in
// the meantime is the one told. The data comes first, then the completion message, in the same
// order as for a cached answer.
void AddOnService::tellResult(pf::Value result) {
    auto self = shared_from_this();
    pf::DispatchQueue::main().async([self, result = std::move(result)] {
        sendToDelegate<AddOnServiceDelegate>(self->serviceDelegate_, [&](AddOnServiceDelegate& d) {
            d.didCompleteDownload(*self, result);
            d.downloadCompleteForService(*self);
        });
    });
}

// Posted even when the failure is found on the main thread, so a caller of
// startDownloadFeaturedContentForLocale gets control back before the delegate hears of it.
void AddOnService::tellFailure(pf::Error error) {
    auto self = shared_from_this();
    pf::DispatchQueue::main().async([self, error = std::move(error)] {
        sendToDelegate<AddOnServiceDelegate>(
            self->serviceDelegate_, [&](AddOnServiceDelegate& d) { d.downloadFailedForService(*self, error); });
    });
}

// Sections without a list of feeds are skipped, as are entries without a type. Two sections
// holding the types "feed", "link" and "feed" give two entries, each copied whole.
pf::Array AddOnService::searchForFeedItems(const pf::Value& configuration) {
    pf::Array feeds;
    const pf::Array* sections = configuration[AddOnServiceSectionsKey].array();
    if (!sections) return feeds;
    for (const pf::Value& section : *sections) {
        const pf::Array* entries = section[AddOnServiceFeedKey].array();
        if (!entries) continue;
        for (const pf::Value& entry : *entries) {
            const std::string* type = entry[AddOnServiceItemTypeKey].string();
            if (type && *type == kFeedType) feeds.push_back(entry);
        }
    }
    return feeds;
}

// Without a file from the delegate there is no list: checks answer no, marks and clearing fail,
// and each item with a GUID counts as unread.
std::optional<std::filesystem::path> AddOnService::readListFile() const {
    return askDelegate<AddOnServiceDelegate>(serviceDelegate_,
                                             [](AddOnServiceDelegate& d) { return d.storageURLForGUIDs(); });
}

pf::Array AddOnService::readList(const std::filesystem::path& file) const {
    // A file that does not exist yet is an ordinary empty list, not a damaged one.
    if (!pf::FileManager::defaultManager().fileExists(file)) return {};
    pf::Error error;
    std::optional<pf::Value> list = pf::PropertyList::readFile(file, &error);
    if (list && list->array()) return *list->array();
    // The next mark would write over the damaged file: it is kept for whoever looks into it, and
    // the list starts empty.
    pf::DamagedFile::keepAside(file, "The news read marks file " + file.string(),
                               list ? "it holds no list" : error.description());
    return {};
}

bool AddOnService::writeList(const std::filesystem::path& file, const pf::Array& list) const {
    pf::Error error;
    if (pf::PropertyList::writeFile(file, list, pf::PropertyList::Format::XML, &error)) return true;
    pf::Log::write("cannot write read list " + file.string() + ": " + error.description());
    return false;
}

bool AddOnService::checkWasReadGUID(const std::string& guid) const {
    const std::optional<std::filesystem::path> file = readListFile();
    return file && listHolds(readList(*file), guid);
}

bool AddOnService::markWasReadGUID(const std::string& guid) {
    const std::optional<std::filesystem::path> file = readListFile();
    if (!file) return false;
    pf::Array list = readList(*file);
    // An item marked before keeps its first entry and date, so marking it again neither adds a
    // duplicate nor delays its removal by clearWasReadListBeforeDate.
    if (listHolds(list, guid)) return true;
    list.emplace_back(pf::Dictionary{{kGUIDKey, guid}, {kInsertDTGKey, pf::Date::now()}});
    // The whole list is written back, with no lock between reading and writing; two marks at once
    // could lose one, hence the rule that these calls come from the main thread.
    return writeList(*file, list);
}

std::vector<std::string> AddOnService::wasReadGUIDs() const {
    const std::optional<std::filesystem::path> file = readListFile();
    if (!file) return {};
    std::vector<std::string> guids;
    for (const pf::Value& entry : readList(*file))
        if (const std::string* guid = guidOf(entry)) guids.push_back(*guid);
    return guids;
}

bool AddOnService::clearWasReadListBeforeDate(pf::Date date) {
    const std::optional<std::filesystem::path> file = readListFile();
    if (!file) return false;
    pf::Array list = readList(*file);
    if (list.empty()) return false;
    // The comparison is strict: of marks made on days 1, 5 and 9, clearing before day 5 removes
    // only the first. An entry without a readable date is kept, since its age is unknown.
    std::erase_if(list, [date](const pf::Value& entry) {
        const std::optional<pf::Date> marked = entry[kInsertDTGKey].dateValue();
        return marked && *marked < date;
    });
    // Written even when no entry was old enough, so the answer tells of the writing and not of a
    // removal.
    return writeList(*file, list);
}

// Starts no download; the address must be spelled as it was in the request. Of five items, two
// marked read and one without a GUID, three count as unread, because an item without a GUID cannot
// be matched to a mark.
std::size_t AddOnService::unreadItemsForLink(const std::string& url) const {
    const std::optional<pf::Value> data = AddOnContentCache::shared().dataFor(url);
    if (!data || !data->array()) return 0;
    // Read once before counting, as each call goes to the file.
    const std::vector<std::string> read = wasReadGUIDs();
    return static_cast<std::size_t>(std::count_if(data->array()->begin(), data->array()->end(), [&](const pf::Value& v) {
        const std::shared_ptr<RSSItem> item = v.objectAs<RSSItem>();
        if (!item) return false;
        return !item->guidUrl() || std::find(read.begin(), read.end(), *item->guidUrl()) == read.end();
    }));
}

std::optional<pf::Date> AddOnService::requestExpires() const {
    // The expiry is set from the download's callback, which may run on another thread than the
    // reader, so both sides take the lock.
    std::lock_guard lock(mutex_);
    return requestExpires_;
}

void AddOnService::setRequestExpires(std::optional<pf::Date> expires) {
    std::lock_guard lock(mutex_);
    requestExpires_ = expires;
}

}  // namespace vbase
