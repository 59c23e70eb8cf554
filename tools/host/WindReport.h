#pragma once

#include <iosfwd>
#include <memory>

namespace vbase {
class LocationResult;
}

namespace host {

// The wind look's top hours of the location's stored forecast: for each of the fifteen days the
// step with the strongest mean wind, its local time and its wind and gust in the user's unit.
class WindReport {
public:
    static constexpr int kDays = 15;

    explicit WindReport(std::shared_ptr<vbase::LocationResult> location) : location_(std::move(location)) {}

    // False when no day has a top hour (the forecast was not stored).
    bool print(std::ostream& out) const;

private:
    std::shared_ptr<vbase::LocationResult> location_;
};

}  // namespace host
