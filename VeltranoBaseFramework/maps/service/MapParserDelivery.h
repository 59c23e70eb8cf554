#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/net/URLSessionTask.h"

namespace vbase {

// How the map feed parsers fetch their documents and tell their delegates. Delegates hear on the
// main queue, the delegate the parser holds (weakly) when the message runs, so one gone by then
// hears nothing; the message keeps its parser alive until it has run.
class MapParserDelivery {
public:
    static constexpr double kTimeoutInterval = 20;

    MapParserDelivery() = delete;

    // A GET of `url` on the shared session that ignores locally cached data; `completion` runs
    // on the session's delivery thread. An answer whose status is not 2xx reaches it as a failed
    // transfer (no body, no response, a bad-server-response error naming the status): an error
    // page, however well it reads as a document, must never be stored as the feed.
    static void download(const std::string& url, pf::URLSessionTask::Completion completion);

    template <class Parser, class Result>
    static void postResult(std::shared_ptr<Parser> parser, Result result) {
        pf::DispatchQueue::main().async([parser = std::move(parser), result = std::move(result)] {
            if (auto delegate = parser->delegate()) delegate->didFinishDownloadWithResult(*parser, result);
        });
    }

    template <class Parser>
    static void postFailure(std::shared_ptr<Parser> parser, pf::Error error) {
        pf::DispatchQueue::main().async([parser = std::move(parser), error = std::move(error)] {
            if (auto delegate = parser->delegate()) delegate->didFailWithError(*parser, error);
        });
    }

    // At once on the calling thread, for the failures that are told where they happen.
    template <class Parser>
    static void tellFailure(const Parser& parser, const pf::Error& error) {
        if (auto delegate = parser.delegate()) delegate->didFailWithError(parser, error);
    }
};

}  // namespace vbase
