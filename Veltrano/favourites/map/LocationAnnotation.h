#pragma once

#include <memory>

#include "platform/ui/map/MapAnnotation.h"

namespace vbase {
class LocationResult;
}

namespace app {

// A place record on a map: it stands at the record's coordinate and its callout shows the
// record's name and sub-title. The record itself is held, so marking it a favourite shows.
class LocationAnnotation : public pf::ui::MapAnnotation {
public:
    explicit LocationAnnotation(std::shared_ptr<vbase::LocationResult> record) : record_(std::move(record)) {}

    const std::shared_ptr<vbase::LocationResult>& record() const { return record_; }
    pf::LocationCoordinate2D coordinate() const override;
    std::optional<std::string> title() const override;
    std::optional<std::string> subtitle() const override;

private:
    std::shared_ptr<vbase::LocationResult> record_;
};

}  // namespace app
