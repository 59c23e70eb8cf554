/*
 * Acts as a web view that loads no pages: loadRequest records the request and shows its address in
 * a label, while the fire methods pass page events to the delegate. The two are independent, so a
 * load request by itself tells the delegate nothing.
 */
#include "platform/notifications/RecordingWebView.h"

#include "platform/notifications/RecordingWebViewDelegate.h"
#include "platform/ui/controls/Label.h"

namespace pf {

namespace {

constexpr double kInset = 12;

}  // namespace

RecordingWebView::RecordingWebView(const Rect& frame) : ui::View(frame), addressLabel_(std::make_shared<ui::Label>()) {
    setBackgroundColor(Color::colorWithWhite(0.95));
    addressLabel_->setFont(Font::systemFontOfSize(12));
    addressLabel_->setTextColor(Color::colorWithWhite(0.4));
    addressLabel_->setTextAlignment(TextAlignment::Center);
    addressLabel_->setNumberOfLines(0);
    addressLabel_->setLineBreakMode(LineBreakMode::CharWrap);
    addressLabel_->setText("about:blank");
    addSubview(addressLabel_);
}

void RecordingWebView::loadRequest(const URLRequest& request) {
    loads_.push_back(request);
    addressLabel_->setText(request.url());
    setNeedsLayout();
}

void RecordingWebView::fireStart() {
    // The locked pointer keeps the delegate alive through the call; once the delegate is gone, the
    // event is dropped.
    if (auto target = delegate()) target->webViewDidStartLoad(*this);
}

void RecordingWebView::fireFinish() {
    if (auto target = delegate()) target->webViewDidFinishLoad(*this);
}

void RecordingWebView::fireFail(const Error& error) {
    if (auto target = delegate()) target->didFailLoadWithError(*this, error);
}

void RecordingWebView::layoutSubviews() {
    ui::View::layoutSubviews();
    const Rect box = bounds();
    // A view 320 wide gives the label 320 - 24 = 296; one narrower than 24 gives 0 rather than a
    // negative width.
    addressLabel_->setFrame({kInset, kInset, std::max(0.0, box.width - 2 * kInset), 48});
}

}  // namespace pf
