#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Veltrano/shell/neighbours/AppNeighbours.h"
#include "platform/graphics/Color.h"
#include "platform/net/URLRequest.h"
#include "platform/ui/web/WebViewDelegate.h"

namespace pf::ui {
class ActivityIndicatorView;
class NavigationItem;
class SegmentedControl;
class View;
class WebView;
}  // namespace pf::ui

namespace app {

// The application's one screen for a web page inside the application: it loads one request when
// its view loads, shows a loading view until the page has finished and an offline view when it
// fails, offers a back/forward control once the page has history, and can send links to other
// hosts to the system browser. Its views come from the nib it is made with (any outlet may be
// missing). Main thread only.
class OVWebViewController : public WebPageScreen, public pf::ui::WebViewDelegate {
public:
    enum class Status { unknown, loading, loaded, failed };

    static constexpr const char* kModalNibName = "ModalWebViewController";
    // How long the loading view stays after the first page finished.
    static constexpr double kLoadedDelay = 0.1;
    static constexpr double kRequestTimeout = 60;

    // The screen whose view the nib `nibName` builds.
    static std::shared_ptr<OVWebViewController> withNibName(const std::string& nibName);
    // Registers the nib kModalNibName.
    static void registerNibs();

    OVWebViewController();
    ~OVWebViewController() override;

    // Stored only: the request loads once, when the view loads.
    const std::optional<pf::URLRequest>& currentRequest() const { return currentRequest_; }
    void setCurrentRequest(const pf::URLRequest& request) { currentRequest_ = request; }
    // The address with the protocol's cache policy and a 60-second timeout.
    void setCurrentRequest(const pf::URL& url) override;
    bool enablePageScaling() const { return enablePageScaling_; }
    void setEnablePageScaling(bool enable) override { enablePageScaling_ = enable; }
    const std::optional<pf::Color>& customBackgroundColor() const { return customBackgroundColor_; }
    void setCustomBackgroundColor(std::optional<pf::Color> color) { customBackgroundColor_ = std::move(color); }
    bool hideLoadingView() const { return hideLoadingView_; }
    void setHideLoadingView(bool hide) { hideLoadingView_ = hide; }
    bool openExternalLinksInSafari() const { return openExternalLinksInSafari_; }
    void setOpenExternalLinksInSafari(bool open) { openExternalLinksInSafari_ = open; }
    Status loadStatus() const { return loadStatus_; }
    pf::ui::SegmentedControl& segControl() const { return *segControl_; }

    // Outlets the nib connects.
    std::shared_ptr<pf::ui::WebView> webView() const { return webView_; }
    void setWebView(std::shared_ptr<pf::ui::WebView> view) { webView_ = std::move(view); }
    std::shared_ptr<pf::ui::View> loadingView() const { return loadingView_; }
    void setLoadingView(std::shared_ptr<pf::ui::View> view) { loadingView_ = std::move(view); }
    std::shared_ptr<pf::ui::ActivityIndicatorView> activityView() const { return activityView_; }
    void setActivityView(std::shared_ptr<pf::ui::ActivityIndicatorView> view) { activityView_ = std::move(view); }
    std::shared_ptr<pf::ui::View> offlineView() const { return offlineView_; }
    void setOfflineView(std::shared_ptr<pf::ui::View> view) { offlineView_ = std::move(view); }
    void setNavItem(std::shared_ptr<pf::ui::NavigationItem> item) { navItem_ = std::move(item); }
    // The nib's navigation item when it has one, else the standard one; loads the view.
    pf::ui::NavigationItem& navItem();

    void updateLoadStatus(Status status);
    void navClicked(pf::ui::SegmentedControl& sender);
    void dismiss();

    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override;

    std::optional<bool> shouldStartLoadWithRequest(pf::ui::WebView& webView, const pf::URLRequest& request,
                                                   pf::ui::WebViewNavigationType navigationType) override;
    void webViewDidStartLoad(pf::ui::WebView& webView) override;
    void webViewDidFinishLoad(pf::ui::WebView& webView) override;
    void didFailLoadWithError(pf::ui::WebView& webView, const pf::Error& error) override;

private:
    void updateHistoryControl(pf::ui::WebView& webView);
    static void setNetworkActivity(bool visible);

    std::optional<pf::URLRequest> currentRequest_;
    bool enablePageScaling_ = false;
    std::optional<pf::Color> customBackgroundColor_;
    bool hideLoadingView_ = false;
    bool openExternalLinksInSafari_ = false;
    Status loadStatus_ = Status::unknown;
    std::shared_ptr<pf::ui::SegmentedControl> segControl_;
    std::shared_ptr<pf::ui::WebView> webView_;
    std::shared_ptr<pf::ui::View> loadingView_;
    std::shared_ptr<pf::ui::ActivityIndicatorView> activityView_;
    std::shared_ptr<pf::ui::View> offlineView_;
    std::shared_ptr<pf::ui::NavigationItem> navItem_;
    // Expires with the screen: the delayed "loaded" of a released screen does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace app
