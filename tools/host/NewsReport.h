#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Value.h"

namespace vbase {
class AddOnService;
}

namespace host {

class NewsServiceDelegate;

// The news page: the featured content of the device's locale names the news feed, whose
// headlines are listed newest first with their dates, those not yet read marked "*" (the read
// list is the application's). The page only lists: reading an article is what marks it read.
class NewsReport {
public:
    static constexpr double kLimitSeconds = 20;
    static constexpr const char* kUnreadMark = "*";

    // `server` is the feed server's address.
    explicit NewsReport(const std::string& server);
    ~NewsReport();

    // False, with the reason on standard error, when the featured content or the feed could not
    // be had.
    bool print(std::ostream& out);

private:
    // The first news feed the featured content names; none, with the reason, without one.
    std::optional<std::string> newsLink();
    void printHeadlines(std::ostream& out, const pf::Array& items, const std::string& link) const;
    // The answer to the request `start` makes; none, with the reason, after a failure.
    std::optional<pf::Value> fetch(const std::string& what, const std::function<void()>& start);

    std::shared_ptr<NewsServiceDelegate> delegate_;
    std::shared_ptr<vbase::AddOnService> service_;
    pf::DateFormatter dateFormat_;
};

}  // namespace host
