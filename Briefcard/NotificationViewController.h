#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/notifications/NotificationContentExtension.h"
#include "platform/notifications/RecordingWebView.h"
#include "platform/notifications/RecordingWebViewDelegate.h"
#include "platform/ui/controller/ViewController.h"

namespace pf::ui {
class ActivityIndicatorView;
class Label;
}  // namespace pf::ui

namespace briefcard {

// The expanded news push: the push's body as a title, a footer line, and the article page the
// payload names in a web view, with a spinner while it loads. Each push is handled from scratch;
// a view the interface file did not connect is skipped. Main thread only.
class NotificationViewController : public pf::ui::ViewController,
                                   public pf::NotificationContentExtension,
                                   public pf::RecordingWebViewDelegate {
public:
    static constexpr const char* kFooterKey = "Tap to read the full article in Veltrano!";
    static constexpr const char* kParseErrorFormat = "**** Error parsing json string : %@";
    static constexpr const char* kLoadFailedPrefix = "webView failed to load! : ";

    // Builds the views into the controller and connects them, when its view loads.
    using InterfaceFile = std::function<void(NotificationViewController&)>;

    // Made in code: nothing connected, a plain view.
    NotificationViewController() = default;
    explicit NotificationViewController(InterfaceFile interfaceFile) : interfaceFile_(std::move(interfaceFile)) {}

    // The references the interface file connects; held weakly, the view tree owns the views.
    void setTitleLabel(std::weak_ptr<pf::ui::Label> label) { titleLabel_ = std::move(label); }
    void setWebView(std::weak_ptr<pf::RecordingWebView> webView) { webView_ = std::move(webView); }
    void setFooterLabel(std::weak_ptr<pf::ui::Label> label) { footerLabel_ = std::move(label); }
    void setActivityView(std::weak_ptr<pf::ui::ActivityIndicatorView> spinner) { activityView_ = std::move(spinner); }
    std::shared_ptr<pf::ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<pf::RecordingWebView> webView() const { return webView_.lock(); }
    std::shared_ptr<pf::ui::Label> footerLabel() const { return footerLabel_.lock(); }
    std::shared_ptr<pf::ui::ActivityIndicatorView> activityView() const { return activityView_.lock(); }

    void loadView() override;
    // The footer line, and a preferred size of the view's width by 1.5 times that width.
    void viewDidLoad() override;
    // Title, then the page of the payload's popup, if it names one.
    void didReceiveNotification(const pf::UserNotification& notification) override;

    void webViewDidStartLoad(pf::RecordingWebView& webView) override;
    void webViewDidFinishLoad(pf::RecordingWebView& webView) override;
    void didFailLoadWithError(pf::RecordingWebView& webView, const pf::Error& error) override;

    // The popup of a push's user info: from its "payload" (a dictionary, or the JSON text of
    // one) or, where the payload names none in either form, from a search of the user info.
    static std::optional<pf::Dictionary> popupDictionary(const pf::Dictionary& userInfo);
    // Depth first: a map's own "popup" (a dictionary) before its values; the values in the map's
    // iteration order, which for pf::Dictionary is the keys' sorted order; the first found wins.
    static std::optional<pf::Dictionary> findPopup(const pf::Dictionary& map);

private:
    InterfaceFile interfaceFile_;
    std::weak_ptr<pf::ui::Label> titleLabel_;
    std::weak_ptr<pf::RecordingWebView> webView_;
    std::weak_ptr<pf::ui::Label> footerLabel_;
    std::weak_ptr<pf::ui::ActivityIndicatorView> activityView_;
};

}  // namespace briefcard
