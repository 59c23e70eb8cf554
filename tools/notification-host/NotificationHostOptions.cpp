/*
 * Turns the command line into a NotificationHostOptions, or into one message saying why it was
 * refused. Options are read left to right as name and value, so a repeated option keeps its last
 * value; --help takes no value and ends the reading at once.
 */
#include "tools/notification-host/NotificationHostOptions.h"

#include <charconv>
#include <cmath>

namespace notificationhost {

namespace {

constexpr double kMaxWidth = 4096;

// Takes the text only as a whole: "320" gives 320, while "320pt" stops early and is refused. The
// finite test is needed because from_chars also reads "inf" and "nan".
std::optional<double> number(const std::string& text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

const char* NotificationHostOptions::usage() {
    return "usage: notification-host --user-info FILE [--width POINTS] [--page start|finish|fail]\n"
           "       notification-host --help";
}

std::optional<NotificationHostOptions> NotificationHostOptions::parse(const std::vector<std::string>& args,
                                                                      std::string* error) {
    NotificationHostOptions options;
    auto refuse = [error](std::string why) -> std::optional<NotificationHostOptions> {
        *error = std::move(why);
        return std::nullopt;
    };
    bool haveUserInfo = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Returns before the --user-info test, so --help works alone; a bad option to its left is
        // still refused first.
        if (option == "--help") {
            options.help = true;
            return options;
        }
        // Comes before the name is checked, so an unknown option in last place is reported as
        // missing its value.
        if (i + 1 >= args.size()) return refuse("missing value for " + option);
        const std::string& value = args[++i];
        if (option == "--user-info") {
            if (value.empty()) return refuse("--user-info takes a file");
            options.userInfo = value;
            haveUserInfo = true;
        } else if (option == "--width") {
            const auto n = number(value);
            if (!n || *n <= 0 || *n > kMaxWidth) return refuse("--width takes points from above 0 to 4096");
            options.width = *n;
        } else if (option == "--page") {
            if (value == "start") options.page = Page::start;
            else if (value == "finish") options.page = Page::finish;
            else if (value == "fail") options.page = Page::fail;
            else return refuse("--page takes start, finish or fail");
        } else {
            return refuse("unknown option " + option);
        }
    }
    if (!haveUserInfo) return refuse("--user-info is needed");
    return options;
}

}  // namespace notificationhost
