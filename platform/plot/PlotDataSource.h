#pragma once

#include <cstddef>
#include <optional>

namespace pf::plot {

class Plot;

// Where a plot's records come from. A record without a number is a gap: lines break there and
// no bar is drawn.
class PlotDataSource {
public:
    enum Field { X = 0, Y = 1 };
    virtual ~PlotDataSource() = default;
    virtual std::size_t numberOfRecordsForPlot(const Plot& plot) = 0;
    virtual std::optional<double> numberForPlot(const Plot& plot, Field field, std::size_t index) = 0;
};

}  // namespace pf::plot
