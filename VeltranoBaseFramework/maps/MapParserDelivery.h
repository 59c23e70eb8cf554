#pragma once

#include <memory>
#include <utility>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"

namespace vbase {

// How the map feed parsers tell their delegates: on the main queue, to the delegate the parser
// holds (weakly) when the message runs, so a delegate gone by then hears nothing. The message
// keeps its parser alive until it has run.
class MapParserDelivery {
public:
    MapParserDelivery() = delete;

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
