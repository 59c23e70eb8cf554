#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "SkyglassWidgetExtension/data/network/NetworkClient.h"

namespace widgethost {

// The failures the widgets' network client meets, noted as they happen. A failed transfer never
// reaches the timeline (it leaves the widget's data as it was), so without this a timeline the
// feed could not give reads only as unanswered, not why.
class NetworkFailures {
public:
    // `client`, each of whose operations notes its failure in `failures` before passing it on.
    static widget::NetworkClient watched(widget::NetworkClient client, const std::shared_ptr<NetworkFailures>& failures);

    // The latest failure since clear(), as what the forecast service did: "could not be reached
    // (token: …)", "refused the request (…)" and the like.
    std::optional<std::string> latest() const;
    void clear();

private:
    void note(const char* operation, const widget::APIError& error);

    // The client's failures arrive on the transport's queue, the host reads them on the main one.
    mutable std::mutex mutex_;
    std::optional<std::string> latest_;
};

}  // namespace widgethost
