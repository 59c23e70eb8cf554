#pragma once

#include <optional>
#include <string>
#include <vector>

namespace notificationhost {

// What the notification host is asked to show, from its command line: the push's JSON, the width
// of the notification area, and how the article page's load goes (nothing fired by default).
struct NotificationHostOptions {
    enum class Page { none, start, finish, fail };

    bool help = false;     // only the usage, on standard output
    std::string userInfo;  // a file holding the push's JSON
    double width = 320;
    Page page = Page::none;

    // None, with `error` set, for an unknown option, a bad value or no --user-info.
    static std::optional<NotificationHostOptions> parse(const std::vector<std::string>& args, std::string* error);
    static const char* usage();
};

}  // namespace notificationhost
