#pragma once

#include "platform/foundation/Error.h"

namespace pf {

class RecordingWebView;

// What a notification's web view tells about its loads, on the main thread.
class RecordingWebViewDelegate {
public:
    virtual ~RecordingWebViewDelegate() = default;
    virtual void webViewDidStartLoad(RecordingWebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(RecordingWebView& webView) { (void)webView; }
    virtual void didFailLoadWithError(RecordingWebView& webView, const Error& error) { (void)webView, (void)error; }
};

}  // namespace pf
