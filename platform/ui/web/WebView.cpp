/*
 * Fetches a page, reads its title and keeps it in a history, where current_ is the index of the
 * entry on show. The ways to load all go through startLoad, which asks the delegate, drops the
 * load under way and starts a task; the answer is posted to the main loop, where finishLoad stores
 * the page and showPage fills the labels. generation_ ties an answer to its load: starting,
 * stopping and finishing advance it, so an answer with an old number is ignored.
 */
#include "platform/ui/web/WebView.h"

#include <string_view>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/net/URLError.h"
#include "platform/net/URLSession.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/web/HTMLDocumentTitle.h"
#include "platform/ui/web/WebViewDelegate.h"

namespace pf::ui {
namespace {

constexpr double kAddressBarHeight = 28;
constexpr double kMargin = 12;

const Color kPageColor{1, 1, 1, 1};
const Color kBarColor{0.93, 0.93, 0.94, 1};
const Color kAddressColor{0.35, 0.35, 0.38, 1};
const Color kTitleColor{0.1, 0.1, 0.12, 1};

}  // namespace

WebView::WebView(const Rect& frame)
    : View(frame),
      scrollView_(std::make_shared<ScrollView>()),
      addressBar_(std::make_shared<View>()),
      addressLabel_(std::make_shared<Label>()),
      titleLabel_(std::make_shared<Label>()) {
    setBackgroundColor(kPageColor);
    setClipsToBounds(true);
    addressBar_->setBackgroundColor(kBarColor);
    addressLabel_->setFont(Font::systemFontOfSize(12));
    addressLabel_->setTextColor(kAddressColor);
    addressLabel_->setTextAlignment(TextAlignment::Center);
    addressLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    titleLabel_->setFont(Font::boldSystemFontOfSize(20));
    titleLabel_->setTextColor(kTitleColor);
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    addressBar_->addSubview(addressLabel_);
    scrollView_->addSubview(addressBar_);
    scrollView_->addSubview(titleLabel_);
    addSubview(scrollView_);
}

WebView::~WebView() { cancelLoad(); }

URLSession& WebView::session() {
    // Made when a load first needs it, so a session set before then is used instead.
    if (!session_) session_ = URLSession::sessionWithConfiguration(URLSessionConfiguration::ephemeralSessionConfiguration());
    return *session_;
}

void WebView::loadRequest(const URLRequest& request) { startLoad({request, WebViewNavigationType::Other, std::nullopt}); }

void WebView::reload() {
    // Passing current_ makes the answer replace the entry on show instead of adding one.
    if (const Page* shown = page()) startLoad({shown->request, WebViewNavigationType::Reload, current_});
}

void WebView::stopLoading() { cancelLoad(); }

void WebView::goBack() {
    // Moves nothing yet: finishLoad sets current_ once the page has come, so a failed or refused
    // step leaves the position as it was.
    if (canGoBack()) startLoad({history_[*current_ - 1].request, WebViewNavigationType::BackForward, *current_ - 1});
}

void WebView::goForward() {
    if (canGoForward()) startLoad({history_[*current_ + 1].request, WebViewNavigationType::BackForward, *current_ + 1});
}

void WebView::tapLink(const std::string& href) {
    std::optional<URL> target;
    if (const Page* shown = page()) {
        if (const std::optional<URL> base = URL::parse(shown->url)) target = base->resolve(href);
    } else {
        target = URL::parse(href);
    }
    if (!target) {
        Log::write("web view: the link \"" + href + "\" forms no address");
        return;
    }
    startLoad({URLRequest(target->absoluteString()), WebViewNavigationType::LinkClicked, std::nullopt});
}

void WebView::startLoad(Load load) {
    if (const std::shared_ptr<WebViewDelegate> listener = delegate_.lock()) {
        // Asked before cancelLoad, so a refusal leaves a load under way running.
        const std::optional<bool> answer = listener->shouldStartLoadWithRequest(*this, load.request, load.type);
        if (answer && !*answer) return;
    }
    cancelLoad();
    // Read after cancelLoad has advanced it: if the number was 4, this load carries 5, and the
    // next cancel makes it 6, so an answer carrying 5 is dropped.
    const std::uint64_t generation = generation_;
    std::weak_ptr<int> alive = alive_;
    task_ = session().dataTaskWithRequest(
        load.request, [this, alive, generation, load](Data data, std::optional<HTTPURLResponse> response, Error error) {
            // The captured `this` does not keep the web view alive, so the session's callback only
            // passes it on to the main loop, where alive is checked before it is used.
            RunLoop::main().post([this, alive, generation, load, result = URLTransferResult{std::move(data), std::move(response), std::move(error)}]() mutable {
                // The web view lives on the main thread: alive here means alive to the end.
                if (alive.lock()) finishLoad(generation, load, std::move(result));
            });
        });
    task_->resume();
    if (const std::shared_ptr<WebViewDelegate> listener = delegate_.lock()) listener->webViewDidStartLoad(*this);
}

void WebView::cancelLoad() {
    ++generation_;
    if (!task_) return;
    // Moved out before the cancel, so task_ is already empty and isLoading() false should
    // cancelling call back at once.
    const std::shared_ptr<URLSessionTask> task = std::move(task_);
    task->cancel();
}

void WebView::finishLoad(std::uint64_t generation, const Load& load, URLTransferResult result) {
    if (generation != generation_) return;  // dropped for a later load
    // Cleared before the delegate hears of the end, so it sees isLoading() false and can start
    // another load from its callback. Advancing the number drops a second answer to this load.
    task_.reset();
    ++generation_;
    if (result.error || !result.response) {
        const Error error = result.error ? result.error : Error::withDescription(URLError::kDomain, URLError::kUnknown, "no answer");
        if (const std::shared_ptr<WebViewDelegate> listener = delegate_.lock()) listener->didFailLoadWithError(*this, error);
        return;
    }
    const std::string_view body(reinterpret_cast<const char*>(result.data.data()), result.data.size());
    Page shown{load.request, result.response->url(), htmlDocumentTitle(body).value_or(""), result.response->statusCode()};
    if (shown.url.empty()) shown.url = load.request.url();
    // Back, forward and reload rewrite their own entry and keep the ones ahead: with three entries
    // and index 1, entry 2 can still be reached by goForward.
    if (load.historyIndex && *load.historyIndex < history_.size()) {
        current_ = *load.historyIndex;
        history_[*current_] = std::move(shown);
    } else {
        // A new page ends the pages ahead of the one on show.
        if (current_) history_.resize(*current_ + 1);
        // With four entries and current_ at 1, the resize leaves entries 0 and 1, and the new page
        // becomes entry 2.
        history_.push_back(std::move(shown));
        current_ = history_.size() - 1;
    }
    showPage();
    if (const std::shared_ptr<WebViewDelegate> listener = delegate_.lock()) listener->webViewDidFinishLoad(*this);
}

void WebView::showPage() {
    const Page* shown = page();
    addressLabel_->setText(shown ? shown->url : "");
    titleLabel_->setText(shown ? shown->title : "");
    setNeedsLayout();
}

void WebView::layoutSubviews() {
    const Rect b{0, 0, bounds().width, bounds().height};
    scrollView_->setFrame(b);
    scrollView_->setContentSize(b.size());
    addressBar_->setFrame({0, 0, b.width, kAddressBarHeight});
    addressLabel_->setFrame({kMargin, 0, std::max(b.width - 2 * kMargin, 0.0), kAddressBarHeight});
    const double width = std::max(b.width - 2 * kMargin, 0.0);
    const Size fitted = titleLabel_->sizeThatFits({width, b.height});
    // In a view 320 by 100 the title may take 100 - 28 - 24 = 48, so one that needs 60 is held to
    // 48. The inner max keeps the limit from going below zero in a very low view.
    const double height = std::min(fitted.height, std::max(b.height - kAddressBarHeight - 2 * kMargin, 0.0));
    titleLabel_->setFrame({kMargin, kAddressBarHeight + kMargin, width, height});
}

std::optional<URLRequest> WebView::request() const {
    if (const Page* shown = page()) return shown->request;
    return std::nullopt;
}

std::string WebView::pageURL() const { return page() ? page()->url : ""; }

std::string WebView::pageTitle() const { return page() ? page()->title : ""; }

std::optional<int> WebView::pageStatusCode() const {
    if (const Page* shown = page()) return shown->statusCode;
    return std::nullopt;
}

}  // namespace pf::ui
