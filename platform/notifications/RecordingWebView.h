#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/net/URLRequest.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
class Label;
}

namespace pf {

class RecordingWebViewDelegate;

// The web view of a notification content extension as the notification host runs it: it keeps
// every request it is asked to load (address, time-out, cache policy) and shows the newest one's
// address, but never fetches. The host, or a test, plays the page's side: a load starts,
// finishes or fails when told to. Main thread only.
class RecordingWebView : public ui::View {
public:
    explicit RecordingWebView(const Rect& frame = {});

    // Held weakly.
    void setDelegate(std::weak_ptr<RecordingWebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<RecordingWebViewDelegate> delegate() const { return delegate_.lock(); }

    void loadRequest(const URLRequest& request);
    // Every request asked for, oldest first.
    const std::vector<URLRequest>& loads() const { return loads_; }

    // The page's side of a load; each tells the delegate.
    void fireStart();
    void fireFinish();
    void fireFail(const Error& error);

    void layoutSubviews() override;

private:
    std::weak_ptr<RecordingWebViewDelegate> delegate_;
    std::vector<URLRequest> loads_;
    std::shared_ptr<ui::Label> addressLabel_;
};

}  // namespace pf
