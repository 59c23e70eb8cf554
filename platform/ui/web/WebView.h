#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLTransferResult.h"
#include "platform/ui/view/View.h"
#include "platform/ui/web/WebViewNavigationType.h"

namespace pf {
class URLSession;
class URLSessionTask;
}  // namespace pf

namespace pf::ui {

class Label;
class ScrollView;
class WebViewDelegate;

// A view of web pages that fetches them through the URL session and keeps their history, but
// renders no HTML: it shows each page's title and address. A load asks the delegate first, tells
// it when it starts, and ends finished (any answer of the server, error statuses too) or failed
// (no answer; the page shown before stays). A new load, going back or forward, or stopping drops
// the load under way without a word. Main thread only.
class WebView : public View {
public:
    explicit WebView(const Rect& frame = {});
    ~WebView() override;

    // Held weakly.
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    // Pages load through `session`; a session of the web view's own unless one is given.
    void setSession(std::shared_ptr<URLSession> session) { session_ = std::move(session); }

    void loadRequest(const URLRequest& request);
    void reload();
    void stopLoading();
    bool isLoading() const { return task_ != nullptr; }
    bool canGoBack() const { return current_ && *current_ > 0; }
    bool canGoForward() const { return current_ && *current_ + 1 < history_.size(); }
    void goBack();
    void goForward();

    // The page on show: its request, the address it came from (after redirects), its title and
    // the server's status; none before the first page.
    std::optional<URLRequest> request() const;
    std::string pageURL() const;
    std::string pageTitle() const;
    std::optional<int> pageStatusCode() const;

    // The page scrolls in it (its insets make room for bars laid over the web view).
    ScrollView& scrollView() const { return *scrollView_; }

    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }

    // The user taps a link of the page to `href` (relative to the page's address); a link that
    // forms no address is logged and goes nowhere.
    void tapLink(const std::string& href);

    void layoutSubviews() override;

private:
    struct Page {
        URLRequest request;
        std::string url;
        std::string title;
        int statusCode = 0;
    };
    struct Load {
        URLRequest request;
        WebViewNavigationType type;
        // The history entry it returns to (back or forward); none for a new page.
        std::optional<std::size_t> historyIndex;
    };

    URLSession& session();
    void startLoad(Load load);
    void finishLoad(std::uint64_t generation, const Load& load, URLTransferResult result);
    void cancelLoad();
    void showPage();
    const Page* page() const { return current_ ? &history_[*current_] : nullptr; }

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<URLSession> session_;
    std::shared_ptr<URLSessionTask> task_;
    std::uint64_t generation_ = 0;
    std::vector<Page> history_;
    std::optional<std::size_t> current_;
    bool scalesPageToFit_ = false;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<View> addressBar_;
    std::shared_ptr<Label> addressLabel_;
    std::shared_ptr<Label> titleLabel_;
    // Expires with the web view: answers that arrive later are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace pf::ui
