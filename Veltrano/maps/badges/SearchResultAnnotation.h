#pragma once

#include <memory>

#include "platform/ui/map/MapAnnotation.h"

namespace vbase {
class SearchResult;
}

namespace app {

// A location-search result placed on a platform map view: its coordinate, its name as title and
// its country as subtitle. Map views and pins tell search results from other annotations by this
// class.
class SearchResultAnnotation : public pf::ui::MapAnnotation {
public:
    explicit SearchResultAnnotation(std::shared_ptr<vbase::SearchResult> result);

    const std::shared_ptr<vbase::SearchResult>& result() const { return result_; }

    pf::LocationCoordinate2D coordinate() const override;
    std::optional<std::string> title() const override;
    std::optional<std::string> subtitle() const override;

private:
    std::shared_ptr<vbase::SearchResult> result_;
};

}  // namespace app
