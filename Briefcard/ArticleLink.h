#pragma once

#include <optional>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/net/URLRequest.h"

namespace briefcard {

// The article page a push names. Only a web page is shown: an absolute http or https address
// (the scheme in any case) with a host. Anything else (another scheme such as file, javascript or
// data, a relative reference, a value that is no text) names no page.
class ArticleLink {
public:
    static constexpr double kTimeoutInterval = 60;

    static std::optional<pf::URL> pageURL(const pf::Value& link);
    // The page's request: the protocol's cache policy, a 60-second time-out.
    static pf::URLRequest request(const pf::URL& url);
};

}  // namespace briefcard
