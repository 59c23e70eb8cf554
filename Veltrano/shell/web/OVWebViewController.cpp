/*
 * Runs a web page inside a screen and keeps the views around it in step with the load. The nib
 * builder creates the web view and its two covering views and hands them to the controller;
 * viewDidLoad then makes the controller the web view's delegate and starts the stored request. The
 * delegate callbacks move loadStatus_, and updateLoadStatus translates a status into visible
 * views, spinner and network indicator. The request, page scaling and background colour are read
 * in viewDidLoad, so they must be set before the view loads. Tapped links pass through
 * shouldStartLoadWithRequest, which can hand them to the system.
 */
#include "Veltrano/shell/web/OVWebViewController.h"

#include <algorithm>
#include <cctype>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/web/WebPageImages.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/NibController.h"
#include "platform/ui/view/View.h"
#include "platform/ui/web/WebView.h"

namespace app {

using namespace pf::ui;

namespace {

constexpr unsigned kFlexibleSize = View::FlexibleWidth | View::FlexibleHeight;

std::shared_ptr<Label> centredLabel(NibBuilder& builder, const pf::Rect& frame, const std::string& text) {
    auto label = builder.make<Label>(frame);
    label->setText(text);
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setTextColor(pf::Color::whiteColor());
    label->setNumberOfLines(0);
    label->setAutoresizingMask(kFlexibleSize);
    return label;
}

// The modal page: the web view filling the screen, the loading view with its spinner and the
// offline view over it.
void buildModalPage(NibBuilder& builder) {
    auto* owner = builder.owner<OVWebViewController>();
    View* root = builder.ownerView();
    // Without a fitting owner or a root nothing is built and the outlets stay empty, which is why
    // the controller tests each one before use.
    if (!owner || !root) return;
    const pf::Rect bounds = root->bounds();

    auto web = builder.make<WebView>(bounds);
    web->setAutoresizingMask(kFlexibleSize);
    root->addSubview(web);
    owner->setWebView(web);

    // Later subviews lie above earlier ones, so this view covers the web view and the offline view
    // covers both. They start out visible until updateLoadStatus hides those that do not apply.
    auto loading = builder.make<View>(bounds);
    loading->setAutoresizingMask(kFlexibleSize);
    loading->setBackgroundColor(Colors::background());
    auto spinner = builder.make<ActivityIndicatorView>(ActivityIndicatorView::Style::WhiteLarge);
    spinner->setCenter({bounds.width / 2, bounds.height / 2});
    // Four flexible margins share out a size change on all sides, which keeps the spinner in the
    // centre.
    spinner->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                                 View::FlexibleBottomMargin);
    loading->addSubview(spinner);
    root->addSubview(loading);
    owner->setLoadingView(loading);
    owner->setActivityView(spinner);

    auto offline = builder.make<View>(bounds);
    offline->setAutoresizingMask(kFlexibleSize);
    offline->setBackgroundColor(Colors::background());
    const std::string text =
        pf::Bundle::forDeliverable("Veltrano").localizedString("The page could not be loaded. Please check your internet connection.");
    // In a root of 320 by 480 the label gets x 20, y 240 - 60 = 180, width 280 and height 120, so
    // it is centred both ways.
    offline->addSubview(centredLabel(builder, {20, bounds.height / 2 - 60, bounds.width - 40, 120}, text));
    root->addSubview(offline);
    owner->setOfflineView(offline);
}

}  // namespace

std::shared_ptr<OVWebViewController> OVWebViewController::withNibName(const std::string& nibName) {
    return controllerWithNibName<OVWebViewController>(nibName);
}

void OVWebViewController::registerNibs() { Nib::registerNib(kModalNibName, buildModalPage); }

OVWebViewController::OVWebViewController() {
    // The order is a contract: navClicked and updateHistoryControl take segment 0 as back and
    // segment 1 as forward.
    segControl_ = std::make_shared<SegmentedControl>(
        std::vector<SegmentedControl::Item>{{std::nullopt, WebPageImages::back()}, {std::nullopt, WebPageImages::forward()}});
    segControl_->setMomentary(true);
    segControl_->setHidden(true);
    segControl_->sizeToFit();
    // The control is shared with the bar button item and may outlive this screen. The handler
    // holds a plain `this`, so it has to test the token before it touches the object.
    std::weak_ptr<int> alive = alive_;
    segControl_->addTarget(Control::ValueChanged, [this, alive](Control& sender, const Event*) {
        if (alive.expired()) return;
        if (auto* control = dynamic_cast<SegmentedControl*>(&sender)) navClicked(*control);
    });
}

OVWebViewController::~OVWebViewController() {
    if (!webView_) return;
    // The delegate goes first, so that stopping the load cannot call back into an object being
    // destroyed. With no callback left to do it, the network indicator is switched off here.
    webView_->setDelegate({});
    if (webView_->isLoading()) {
        webView_->stopLoading();
        setNetworkActivity(false);
    }
}

void OVWebViewController::setCurrentRequest(const pf::URL& url) {
    setCurrentRequest(pf::URLRequest(url.absoluteString(), pf::URLRequestCachePolicy::UseProtocolCachePolicy, kRequestTimeout));
}

NavigationItem& OVWebViewController::navItem() {
    // The view is loaded before the test because building it may be what connects navItem_.
    loadViewIfNeeded();
    return navItem_ ? *navItem_ : navigationItem();
}

void OVWebViewController::setNetworkActivity(bool visible) { Application::shared().setNetworkActivityIndicatorVisible(visible); }

void OVWebViewController::updateLoadStatus(Status status) {
    const bool loadingShown = status == Status::loading;
    // Unknown is treated like failed, since without a request there is no page to show. Loaded
    // hides both covering views.
    const bool offlineShown = status == Status::unknown || status == Status::failed;
    if (loadingView_) loadingView_->setHidden(!loadingShown);
    if (offlineView_) offlineView_->setHidden(!offlineShown);
    // A failed load leaves the history control as it was; only the unknown status hides it.
    if (status == Status::unknown) segControl_->setHidden(true);
    if (activityView_) {
        activityView_->setHidden(!loadingShown);
        if (loadingShown)
            activityView_->startAnimating();
        else
            activityView_->stopAnimating();
    }
    setNetworkActivity(loadingShown);
    loadStatus_ = status;
}

void OVWebViewController::viewDidLoad() {
    navItem().setTitle(title());
    if (webView_) {
        // shared_from_this needs a shared_ptr that already owns the controller, so the view must
        // not be loaded from the constructor. The delegate is set before the request starts so
        // that no callback of the load is missed.
        webView_->setDelegate(std::dynamic_pointer_cast<OVWebViewController>(shared_from_this()));
        if (currentRequest_) {
            webView_->loadRequest(*currentRequest_);
            updateLoadStatus(Status::loading);
        } else {
            updateLoadStatus(Status::unknown);
        }
        webView_->setScalesPageToFit(enablePageScaling_);
        // The page stays transparent until webViewDidFinishLoad sets the alpha back to 1.
        webView_->setAlpha(0);
    }
    // Clearing the outlets as well as removing the views makes later calls of updateLoadStatus
    // skip them. The offline view stays in place.
    if (hideLoadingView_) {
        if (activityView_) activityView_->removeFromSuperview();
        if (loadingView_) loadingView_->removeFromSuperview();
        activityView_.reset();
        loadingView_.reset();
    }
    if (customBackgroundColor_) {
        view().setBackgroundColor(customBackgroundColor_);
        if (loadingView_) loadingView_->setBackgroundColor(customBackgroundColor_);
        if (webView_) webView_->setBackgroundColor(customBackgroundColor_);
    }
}

unsigned OVWebViewController::supportedInterfaceOrientations() const { return InterfaceOrientationMaskAll; }

void OVWebViewController::webViewDidStartLoad(WebView&) { setNetworkActivity(true); }

void OVWebViewController::updateHistoryControl(WebView& webView) {
    // With no history in either direction the bar button is taken away too. After the first
    // followed link, back is possible and forward is not, so the control appears with only segment
    // 0 enabled.
    if (!webView.canGoBack() && !webView.canGoForward()) {
        segControl_->setHidden(true);
        navItem().setRightBarButtonItem(nullptr);
        return;
    }
    segControl_->setHidden(false);
    segControl_->setEnabledForSegment(webView.canGoBack(), 0);
    segControl_->setEnabledForSegment(webView.canGoForward(), 1);
    navItem().setRightBarButtonItem(BarButtonItem::withCustomView(segControl_));
}

void OVWebViewController::webViewDidFinishLoad(WebView& webView) {
    updateHistoryControl(webView);
    // This branch serves the first finished load and one that follows a failure, where covering
    // views must go. When the status is already loaded, as after a followed link, only the
    // indicator and the alpha below need setting.
    if (loadStatus_ != Status::loaded && !hideLoadingView_) {
        loadStatus_ = Status::loaded;
        std::weak_ptr<int> alive = alive_;
        // A failure within the delay has the last word: the loaded look applies only while the
        // status is still "loaded".
        pf::DispatchQueue::main().after(kLoadedDelay, [this, alive] {
            // The token is tested first, because reading loadStatus_ already needs a living
            // object.
            if (alive.expired() || loadStatus_ != Status::loaded) return;
            updateLoadStatus(Status::loaded);
        });
        // The page turns opaque at once, while the loading view still covers it for the length of
        // kLoadedDelay.
        webView.setAlpha(1);
        return;
    }
    loadStatus_ = Status::loaded;
    setNetworkActivity(false);
    webView.setAlpha(1);
}

void OVWebViewController::didFailLoadWithError(WebView&, const pf::Error& error) {
    // The line names the delegate callback as the platform does, which the bare-name rule of
    // the log's usual form would cut down to "webView".
    pf::CrashReporter::shared().log("OVWebViewController.webView(_:didFailLoadWithError:) line " +
                                    std::to_string(__LINE__) + " $ didFailLoadWithError " + error.description());
    if (!hideLoadingView_) {
        updateLoadStatus(Status::failed);
        return;
    }
    // Without the views to show the failure, the load's end still switches the indicator off.
    setNetworkActivity(false);
}

void OVWebViewController::navClicked(SegmentedControl& sender) {
    const int segment = sender.selectedSegmentIndex();
    if (!webView_) {
        // A negative index means that no segment is selected; converted to size_t it would become
        // a huge segment number.
        if (segment >= 0) sender.setEnabledForSegment(false, static_cast<std::size_t>(segment));
        return;
    }
    if (segment == 0) {
        webView_->goBack();
        // Only the tapped segment is refreshed here. The other one follows when the page finishes
        // and updateHistoryControl sets both.
        sender.setEnabledForSegment(webView_->canGoBack(), 0);
    } else if (segment == 1) {
        webView_->goForward();
        sender.setEnabledForSegment(webView_->canGoForward(), 1);
    }
}

void OVWebViewController::dismiss() { dismissViewController(true); }

// True lets the web view load the request, false stops it. With the option off, for anything but a
// tapped link, and for an empty or unreadable address, the request stays in the web view.
std::optional<bool> OVWebViewController::shouldStartLoadWithRequest(WebView&, const pf::URLRequest& request,
                                                                    WebViewNavigationType navigationType) {
    if (!openExternalLinksInSafari_ || navigationType != WebViewNavigationType::LinkClicked || request.url().empty())
        return true;
    const std::optional<pf::URL> link = pf::URL::parse(request.url());
    if (!link) return true;
    // The comparison uses the host of the stored request, not of the page now on screen, so
    // following links does not change what counts as external.
    std::string currentHost;
    if (currentRequest_)
        if (auto current = pf::URL::parse(currentRequest_->url())) currentHost = current->host();
    const std::string& linkHost = link->host();
    // Hosts must match exactly, so a subdomain counts as another host. A mail link has no host and
    // gets past this test when the page has one.
    if (!currentHost.empty() && linkHost == currentHost) return true;
    if (currentHost.empty() && linkHost.empty()) return true;
    // A page may link anything; only web pages and mail leave the application from it.
    std::string scheme = link->scheme();
    // Lower case makes "HTTPS" pass as "https". The unsigned char parameter matters because
    // tolower is undefined for negative values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https" && scheme != "mailto") {
        pf::Log::write("web page: a link of scheme \"" + scheme + "\" is not opened");
        return false;
    }
    Application::shared().openURL(*link);
    return false;
}

}  // namespace app
