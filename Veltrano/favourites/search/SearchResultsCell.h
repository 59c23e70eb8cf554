#pragma once

#include <string>

#include "platform/ui/table/TableViewCell.h"

namespace vbase {
class LocationResult;
}

namespace app {

// A row of the add-city search: the place's name over its province and country, white on the
// palette's background.
class SearchResultsCell : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Cell";

    explicit SearchResultsCell(const std::string& reuseIdentifier = kReuseIdentifier);

    void setData(const vbase::LocationResult& location);
};

}  // namespace app
