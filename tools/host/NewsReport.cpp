/*
 * Lists the news in two requests that depend on each other: the featured content gives the feed's
 * link, and the link gives the items. Both run through fetch(), which turns the service's delegate
 * callbacks into a plain return value by waiting on the main loop. One delegate serves both
 * requests and holds one answer, so they must follow one another and never overlap.
 */
#include "tools/host/NewsReport.h"

#include <iostream>

#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "VeltranoBaseFramework/maps/content/RSSItem.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Locale.h"
#include "tools/host/HostTexts.h"
#include "tools/host/LocalTime.h"
#include "tools/host/MainLoopWait.h"
#include "tools/host/NewsServiceDelegate.h"

namespace host {

NewsReport::NewsReport(const std::string& server)
    : delegate_(std::make_shared<NewsServiceDelegate>(server)), service_(std::make_shared<vbase::AddOnService>()) {
    service_->setServiceDelegate(delegate_);
    // The news belong to no location: their times are the device's.
    LocalTime::configure(dateFormat_, "EEE d MMM HH:mm", pf::TimeZone::defaultTimeZone());
}

NewsReport::~NewsReport() = default;

bool NewsReport::print(std::ostream& out) {
    const std::optional<std::string> link = newsLink();
    if (!link) return false;
    // The link is captured by reference, which holds because fetch() calls the function before it
    // returns.
    const auto items = fetch("the news feed", [&] { service_->startDownloadRSSContentForURL(*link); });
    if (!items) return false;
    // An answer that came without failure may still be of another kind than a list, so the type is
    // checked before printing.
    if (!items->array()) {
        std::cerr << "host: the news feed answered no list of items\n";
        return false;
    }
    printHeadlines(out, *items->array(), *link);
    return true;
}

std::optional<std::string> NewsReport::newsLink() {
    const pf::Locale locale(pf::Environment::current().localeIdentifier());
    const auto featured =
        fetch("the featured content", [&] { service_->startDownloadFeaturedContentForLocale(locale); });
    if (!featured) return std::nullopt;
    for (const pf::Value& feed : vbase::AddOnService::searchForFeedItems(*featured)) {
        // Feeds whose link is missing, not a string or empty are passed over. The string is copied
        // into the result, as the list it points into ends with the loop.
        if (const std::string* link = feed[vbase::AddOnServiceItemLinkKey].string(); link && !link->empty()) return *link;
    }
    std::cerr << "host: the featured content names no news feed\n";
    return std::nullopt;
}

void NewsReport::printHeadlines(std::ostream& out, const pf::Array& items, const std::string& link) const {
    out << "\n"
        << HostTexts::format("News: %@ headlines, %@ unread (%@)", items.size(), service_->unreadItemsForLink(link),
                             kUnreadMark)
        << "\n";
    for (const pf::Value& entry : items) {
        const auto item = entry.objectAs<vbase::RSSItem>();
        if (!item) continue;
        // An item without a GUID cannot be looked up in the read list and counts as unread.
        const bool unread = !item->guidUrl() || !service_->checkWasReadGUID(*item->guidUrl());
        out << "  " << (unread ? kUnreadMark : " ") << " "
            << (item->pubDate() ? dateFormat_.stringFromDate(*item->pubDate()) : std::string("-")) << "  "
            << item->title().value_or("-") << "\n";
    }
}

std::optional<pf::Value> NewsReport::fetch(const std::string& what, const std::function<void()>& start) {
    // Clearing comes before the start: otherwise the answer to the featured content would end the
    // wait for the feed at once.
    delegate_->expectAnswer();
    start();
    if (!MainLoopWait::until([&] { return delegate_->answered(); }, kLimitSeconds, what)) return std::nullopt;
    NewsServiceDelegate::Answer answer = delegate_->answer();
    // Failure is tested first, so a result held beside it is dropped. Past this point the result
    // is set, since answered() asks for one or the other.
    if (answer.failed) {
        std::cerr << "host: " << what << " failed" << (answer.error ? ": " + answer.error.description() : "") << "\n";
        return std::nullopt;
    }
    return std::move(answer.result);
}

}  // namespace host
