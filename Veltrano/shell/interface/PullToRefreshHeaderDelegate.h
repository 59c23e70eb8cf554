#pragma once

#include <optional>

#include "platform/foundation/Date.h"

namespace app {

class PullToRefreshHeaderView;

// The owner of a pull-to-refresh header: it decides whether a reload may start and does it.
class PullToRefreshHeaderDelegate {
public:
    virtual ~PullToRefreshHeaderDelegate() = default;

    // A drag ended past the threshold and the reload is to start.
    virtual void refreshHeaderDidTriggerRefresh(PullToRefreshHeaderView& header) = 0;
    // Whether the owner's reload is running.
    virtual bool refreshHeaderDataSourceIsLoading(PullToRefreshHeaderView& header) = 0;
    // The time of the last update. The outer none means the owner does not answer (the line
    // stays empty); an answered none means no update yet ("-").
    virtual std::optional<std::optional<pf::Date>> refreshHeaderDataSourceLastUpdated(PullToRefreshHeaderView& header) {
        (void)header;
        return std::nullopt;
    }
    // Asked before a reload starts; none means the owner does not answer, and the reload goes on.
    virtual std::optional<bool> refreshHeaderShouldStartUpdating(PullToRefreshHeaderView& header) {
        (void)header;
        return std::nullopt;
    }
};

}  // namespace app
