#pragma once

#include <optional>

#include "platform/foundation/Error.h"
#include "platform/net/URLRequest.h"
#include "platform/ui/web/WebViewNavigationType.h"

namespace pf::ui {

class WebView;

// What a web view asks and tells about its loads, on the main thread.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    // Whether to load `request`; none (not implemented) loads it.
    virtual std::optional<bool> shouldStartLoadWithRequest(WebView& webView, const URLRequest& request,
                                                           WebViewNavigationType navigationType) {
        (void)webView, (void)request, (void)navigationType;
        return std::nullopt;
    }
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    // Also for a page the server answered with an error status: it is a page all the same.
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    // The page could not be fetched; the page shown before stays.
    virtual void didFailLoadWithError(WebView& webView, const Error& error) { (void)webView, (void)error; }
};

}  // namespace pf::ui
