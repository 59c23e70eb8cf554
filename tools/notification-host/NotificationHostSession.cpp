/*
 * Reads a push from a file, presents it through the extension's own interface and prints the
 * result line by line. The order matters: the file is read and parsed first, then the shared crash
 * reporter is emptied, the extension presented and the page's callbacks played, so that the
 * labels, spinner and log printed last show the state after them. An unreadable push ends with 2,
 * a failed presentation with 1.
 */
#include "tools/notification-host/NotificationHostSession.h"

#include <ostream>

#include "Briefcard/MainInterface.h"
#include "Briefcard/NotificationViewController.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/notifications/NotificationContentHost.h"
#include "platform/notifications/RemoteNotification.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Label.h"

namespace notificationhost {

namespace {

using briefcard::NotificationViewController;
using Page = NotificationHostOptions::Page;

// A label missing from the interface reads differently from one with empty text, which prints as
// "".
std::string labelText(const std::shared_ptr<pf::ui::Label>& label) {
    return label ? "\"" + label->text() + "\"" : "(not connected)";
}

std::string loadText(const pf::URLRequest& request) {
    // A request without a policy of its own prints as the session's; any policy other than the
    // protocol's prints as reload. An unset time-out prints as 0.
    const auto policy = request.cachePolicy();
    const char* policyName = !policy ? "session's"
                             : *policy == pf::URLRequestCachePolicy::UseProtocolCachePolicy ? "protocol"
                                                                                             : "reload";
    return request.url() + " (time-out " + pf::format("%g", request.timeoutInterval().value_or(0)) + " s, " + policyName +
           " cache policy)";
}

// The page's side of the load under way, as asked.
void playPage(Page page, pf::RecordingWebView& web) {
    // Callbacks are fired only when a load was begun, so a push without a page plays nothing.
    if (page == Page::none || web.loads().empty()) return;
    web.fireStart();
    // Start has already fired in both cases; with Page::start neither line runs and the load stays
    // under way.
    if (page == Page::finish) web.fireFinish();
    if (page == Page::fail) web.fireFail(pf::Error::withDescription("NSURLErrorDomain", -1001, "The request timed out."));
}

// Why `text` holds no push, in the host's words: the JSON reader's own message names its
// internals (exception classes, byte offsets) rather than what is wrong with the file.
std::string whyNoPush(const std::string& text) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "the file is empty";
    // Fragments are allowed so that a bare value such as 42 counts as JSON and gets the last
    // message, not this one.
    if (!pf::JSON::parse(text, pf::JSON::ReadOptions{.allowFragments = true})) return "its text does not read as JSON";
    return "its JSON is not an object, which a push is";
}

}  // namespace

int NotificationHostSession::run(const NotificationHostOptions& options, std::ostream& out, std::ostream& err) {
    pf::Error error;
    // A folder or a missing file is a read error of its own, not a push that holds nothing.
    const std::optional<pf::Data> bytes = pf::FileManager::defaultManager().readFile(options.userInfo, &error);
    if (!bytes) {
        err << "notification-host: cannot read the push: " << error.localizedDescription() << "\n";
        return 2;
    }
    const std::string text(bytes->begin(), bytes->end());
    const auto notification = pf::RemoteNotification::fromJSON(text);
    if (!notification) {
        err << "notification-host: " << options.userInfo << " holds no push: " << whyNoPush(text) << "\n";
        return 2;
    }

    // The reporter is shared by the process; emptying it keeps earlier lines out of the log
    // printed at the end.
    pf::CrashReporter::shared().clear();
    const auto presentation = pf::NotificationContentHost::present([] { return briefcard::MainInterface::instantiate(); },
                                                                   options.width, *notification, &error);
    if (!presentation) {
        err << "notification-host: " << error.localizedDescription() << "\n";
        return 1;
    }
    const auto controller = std::dynamic_pointer_cast<NotificationViewController>(presentation->controller);
    const auto web = controller->webView();
    if (web) playPage(options.page, *web);

    out << "size: " << pf::format("%g x %g", presentation->preferredContentSize.width,
                                  presentation->preferredContentSize.height) << "\n";
    out << "title: " << labelText(controller->titleLabel()) << "\n";
    out << "footer: " << labelText(controller->footerLabel()) << "\n";
    if (!web) out << "load: (web view not connected)\n";
    else if (web->loads().empty()) out << "load: none\n";
    // Without a web view the loop runs over an empty list, since that case has its line above.
    for (const pf::URLRequest& request : web ? web->loads() : std::vector<pf::URLRequest>{}) {
        out << "load: " << loadText(request) << "\n";
    }
    const auto spinner = controller->activityView();
    out << "spinner: " << (!spinner ? "(not connected)" : spinner->isAnimating() ? "running" : "stopped") << "\n";
    for (const std::string& line : pf::CrashReporter::shared().lines()) out << "log: " << line << "\n";
    return 0;
}

}  // namespace notificationhost
