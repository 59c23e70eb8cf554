#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/protocols/AddOnServiceDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace pf {
class HTTPURLResponse;
}

namespace vbase {

// Keys of the featured-content configuration.
inline constexpr const char* AddOnServiceSectionsKey = "Sections";
inline constexpr const char* AddOnServiceSectionTitleKey = "title";
inline constexpr const char* AddOnServiceFeedKey = "Feeds";
inline constexpr const char* AddOnServiceItemTypeKey = "type";
inline constexpr const char* AddOnServiceItemTitleKey = "title";
inline constexpr const char* AddOnServiceItemDescriptionKey = "description";
inline constexpr const char* AddOnServiceItemLinkKey = "link";
inline constexpr const char* AddOnServiceItemImageLinkKey = "imagelink";
inline constexpr const char* AddOnServiceItemPublicationDateKey = "pubDate";

// Editorial content: the featured-content configuration of a locale (a property list) and the
// items of RSS news feeds, both kept in the shared content cache until the expiry the server
// gives ("Expires", else 30 minutes); and the list of news items the user has read, in the
// property-list file the delegate names.
//
// Make it with std::make_shared; a download keeps the service alive until it has ended. Results
// reach the delegate on the main queue after a download, and at once on the caller's thread for a
// fresh cached answer. Requests and read-list operations come from the main thread.
class AddOnService : public pf::Object, public std::enable_shared_from_this<AddOnService> {
public:
    static constexpr double kTimeoutInterval = 60;
    // How long an answer without "Expires" stays fresh.
    static constexpr double kDefaultLifetime = 1800;
    static constexpr const char* kFeedType = "feed";
    // Read-list entries.
    static constexpr const char* kGUIDKey = "guid";
    static constexpr const char* kInsertDTGKey = "insertDTG";

    AddOnService() = default;

    // <server><path>/getFeaturedContent.php?langCode=<locale>&binaryOutput=1
    void startDownloadFeaturedContentForLocale(const pf::Locale& locale);
    // The items of the feed at `url`, as an array of RSSItem, cached under `url` as written (also
    // when the server redirected). An HTTP error status is a failure (with a
    // pf::URLError::kBadServerResponse error) and stores nothing.
    void startDownloadRSSContentForURL(const std::string& url);

    // The entries of type "feed" over all sections, in order.
    static pf::Array searchForFeedItems(const pf::Value& configuration);

    bool checkWasReadGUID(const std::string& guid) const;
    // Yes when it was read already or is now written as read.
    bool markWasReadGUID(const std::string& guid);
    std::vector<std::string> wasReadGUIDs() const;
    // Removes every entry marked read before `date`; yes when the list was written back. An
    // empty or missing list gives no.
    bool clearWasReadListBeforeDate(pf::Date date);
    // Items of the last known answer to a request for `url`, fresh or not, that are not marked read.
    std::size_t unreadItemsForLink(const std::string& url) const;

    std::shared_ptr<AddOnServiceDelegate> serviceDelegate() const { return serviceDelegate_.lock(); }
    void setServiceDelegate(std::weak_ptr<AddOnServiceDelegate> delegate) { serviceDelegate_ = std::move(delegate); }
    // The expiry of the last feed answer.
    std::optional<pf::Date> requestExpires() const;
    void setRequestExpires(std::optional<pf::Date> expires);

private:
    enum class Kind { Featured, Feed };

    void fetch(const std::string& address, Kind kind);
    bool deliverFromCache(const std::string& address);
    void featuredArrived(const std::string& address, const pf::Data& body,
                         const std::optional<pf::HTTPURLResponse>& response, const pf::Error& error);
    void feedArrived(const std::string& address, const pf::Data& body,
                     const std::optional<pf::HTTPURLResponse>& response);
    void tellResult(pf::Value result);
    void tellFailure(pf::Error error);

    std::optional<std::filesystem::path> readListFile() const;
    pf::Array readList(const std::filesystem::path& file) const;
    bool writeList(const std::filesystem::path& file, const pf::Array& list) const;

    std::weak_ptr<AddOnServiceDelegate> serviceDelegate_;
    mutable std::mutex mutex_;
    std::optional<pf::Date> requestExpires_;
};

}  // namespace vbase
