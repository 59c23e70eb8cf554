/*
 * Fits the value axis of a chart to its series and shows the plot, drawn directly or as a picture
 * rendered on a worker. `prepareData` derives the axis from fields set before it; `plot` then
 * copies the axis and whatever else a drawing reads into one value for the worker. `drawRect`
 * chooses between direct drawing, the cached picture, the shared picture and a rendering of its
 * own. Finished pictures come back to the main thread, where a ticket or generation check turns
 * outdated ones away.
 */
#include "Veltrano/wind/graph/HorizontalChartGraphView.h"

#include <algorithm>
#include <cmath>

#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {
namespace {

// However far the data lie from a round window, the centring gives up after this many raises.
constexpr int kMaxRaises = 504;

// Probability, sunshine and humidity neither stretch the fitted axis nor stop the fit when they
// have no values.
bool counted(long long identifier) {
    return identifier != HorizontalGraphData::kPrecipitationProbability && identifier != HorizontalGraphData::kSunshine &&
           identifier != HorizontalGraphData::kHumidity;
}

}  // namespace

HorizontalChartGraphView::HorizontalChartGraphView(const pf::Rect& frame)
    : View(frame), landing_(std::make_shared<Landing>(Landing{this})) {
    setBackgroundColor(pf::Color::clearColor());
    setOpaque(true);
}

// A rendering may finish after the view is gone, so both ways back to it are cut here. The shared
// picture keeps its viewer if another plot has already taken that place.
HorizontalChartGraphView::~HorizontalChartGraphView() {
    landing_->view = nullptr;
    if (sharedPicture_ && sharedPicture_->viewer == this) sharedPicture_->viewer = nullptr;
}

// Ten steps must cover the range: steps of 0.1, 0.2, 0.5 and 1 serve ranges up to 1, 2, 5 and 10,
// larger ones take whole steps. A range of 23 gives ceil(2.3) = 3, an axis of 30.
HorizontalChartGraphView::Step HorizontalChartGraphView::stepFor(double top, double bottom) {
    if (top - 1 <= bottom) return {1, 10};
    if (top - 2 <= bottom) return {1, 5};
    if (top - 5 <= bottom) return {1, 2};
    if (top - 10 <= bottom) return {1, 1};
    // The smallest whole step that fits the range into ten, found at once rather than counted up.
    return {std::max(2.0, std::ceil((top - bottom) / 10)), 1};
}

void HorizontalChartGraphView::prepareData() {
    cachedImage_.reset();
    ++generation_;
    if (!graphdata_) return;
    double lo = Graph::kFloatMax;
    double hi = -Graph::kFloatMax;
    bool any = false;
    for (const long long identifier : graphs_) {
        if (!counted(identifier)) continue;
        const Graph* graph = graphdata_->getGraph(identifier);
        // A series with nothing to show leaves the axis as it was.
        if (!graph || graph->values().empty() || !graph->hasValidValue()) return;
        lo = std::min(lo, graph->min());
        hi = std::max(hi, graph->max());
        any = true;
    }
    // Types 3 and 4 have fixed axes starting at 0, up to 60 and up to 100, whatever the data.
    if (type_ == 3) {
        fromValue_ = 60, nominatorValue_ = 6, demonatorValue_ = 1;
        return;
    }
    if (type_ == 4) {
        fromValue_ = 100, nominatorValue_ = 10, demonatorValue_ = 1;
        return;
    }
    if (!any || (type_ != 0 && type_ != 1 && type_ != 2 && type_ != 5)) return;
    double top = std::ceil(hi);
    const double bottom = std::floor(lo);
    const Step step = stepFor(top, bottom);
    const double span = 10 * step.nominator / step.denominator;
    const double unit = step.nominator / step.denominator;
    // The axis reaches below the data, so the slack is split between both ends. Data from 12.3 to
    // 25.1 give a top of 26, a step of 2 and a span of 20; three raises to 32 bring the lower end
    // to 12, and going back two steps leaves an axis from 8 to 28.
    if (top - span < bottom) {
        int raises = 0;
        while (raises < kMaxRaises) {
            top += unit;
            ++raises;
            if (std::ceil(top) - span >= bottom) break;
        }
        top -= std::floor((raises + 1) / 2.0) * unit;
    }
    // Types 1 and 5 waste no room below zero: a top of 8 with a span of 10 is raised to 10.
    if (type_ == 1 || type_ == 5) {
        for (int i = 0; i < kMaxRaises && std::ceil(top) - span < 0; ++i) top += 1.0;
    }
    fromValue_ = std::ceil(top);
    nominatorValue_ = step.nominator;
    demonatorValue_ = step.denominator;
}

HorizontalChartPlot HorizontalChartGraphView::plot() const {
    HorizontalChartPlot plot;
    plot.type = type_;
    plot.graphs = graphs_;
    plot.graphdata = graphdata_;
    plot.offsetTop = offsetTop_;
    plot.offsetBottom = offsetBottom_;
    plot.dayWidth = dayWidth_;
    plot.fromValue = fromValue_;
    plot.nominatorValue = nominatorValue_;
    plot.demonatorValue = demonatorValue_;
    if (!graphdata_) return plot;
    plot.origin = graphdata_->firstLocalMidnight();
    if (!windThemeEnabled_ || type_ != 5) return plot;
    // The user's range is read here, on the main thread, so a worker's rendering reads no defaults.
    for (const long long identifier : graphs_) {
        const Graph* graph = graphdata_->getGraph(identifier);
        if (!graph || graph->type() != Graph::kTypeBars) continue;
        // One colour per value, missing ones included, because `drawBarGraph` finds a colour by
        // the index of its value.
        auto& colours = plot.barColours[identifier];
        colours.reserve(graph->values().size());
        for (const HorizontalGraphDataValue& value : graph->values()) {
            colours.push_back(WindThemeHelpers::mapWindColor(
                vbase::MeteoMapping::mapUnitToKnots(graphdata_->windUnit(), value.value())));
        }
    }
    return plot;
}

void HorizontalChartGraphView::drawRect(const pf::Rect&) {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    const pf::Rect area = bounds();
    if (!context || !(area.width > 0) || !(area.height > 0)) return;
    if (!backgroundRenderEnabled_) {
        const HorizontalChartPlot now = plot();
        now.drawBackground(*context, area);
        now.drawGraphs(*context, area);
        return;
    }
    if (cachedImage_) {
        context->drawImageInRect(*cachedImage_, area);
        return;
    }
    if (sharedPicture_) {
        HorizontalChartPlot now = plot();
        // A finished picture is drawn in this same pass; otherwise nothing appears until the
        // landing asks for another drawing.
        if (!adoptSharedPicture(now, area)) renderShared(std::move(now), area);
        if (cachedImage_) context->drawImageInRect(*cachedImage_, area);
        return;
    }
    backgroundDrawing(area);
}

bool HorizontalChartGraphView::adoptSharedPicture(const HorizontalChartPlot& now, const pf::Rect& area) {
    SharedPicture& shared = *sharedPicture_;
    if (!shared.plot || shared.size != area.size() || shared.scale != contentScaleFactor() || !shared.plot->drawsLike(now))
        return false;
    // Only one view hears of the landing, so the newest plot takes over from the earlier one.
    if (shared.viewer != this) {
        // Waiting for a rendering under way counts as one started for this plot.
        if (!shared.image) ++renderingsStarted_;
        shared.viewer = this;
    }
    if (shared.image) cachedImage_ = shared.image;
    return true;
}

void HorizontalChartGraphView::renderShared(HorizontalChartPlot now, const pf::Rect& area) {
    ++renderingsStarted_;
    SharedPicture& shared = *sharedPicture_;
    // The description is stored before `now` is moved away, and the old picture is dropped with
    // it, or the next plot could adopt a picture of the former axis.
    shared.plot = now;
    shared.size = area.size();
    shared.scale = contentScaleFactor();
    shared.image.reset();
    shared.viewer = this;
    const std::uint64_t ticket = ++shared.ticket;
    auto copy = std::make_shared<const HorizontalChartPlot>(std::move(now));
    const pf::Rect local{0, 0, area.width, area.height};
    const double scale = shared.scale;
    // Held weakly, so a rendering under way does not keep the shared picture alive.
    std::weak_ptr<SharedPicture> weak = sharedPicture_;
    pf::DispatchQueue::global().async([copy = std::move(copy), local, scale, weak, ticket]() mutable {
        const pf::ImageRenderer renderer({local.width, local.height}, scale);
        auto image = renderer.image([&](pf::GraphicsContext& context) {
            copy->drawBackground(context, local);
            copy->drawGraphs(context, local);
        });
        // The copy goes back with the picture: the series hold the location, which the main
        // thread lets go of.
        pf::DispatchQueue::main().async([weak, ticket, image = std::move(image), copy = std::move(copy)] {
            const auto picture = weak.lock();
            if (!image || !picture || picture->ticket != ticket) return;
            picture->image = *image;
            // The picture is kept even when its viewer is gone, ready for the next plot that draws
            // alike.
            if (auto* viewer = picture->viewer) {
                viewer->cachedImage_ = *image;
                viewer->setNeedsDisplay();
            }
        });
    });
}

void HorizontalChartGraphView::backgroundDrawing(const pf::Rect& rect) {
    ++renderingsStarted_;
    auto copy = std::make_shared<const HorizontalChartPlot>(plot());
    const pf::Rect local{0, 0, rect.width, rect.height};
    const double scale = contentScaleFactor();
    std::weak_ptr<Landing> weak = landing_;
    const std::uint64_t generation = generation_;
    pf::DispatchQueue::global().async([copy = std::move(copy), local, scale, weak, generation]() mutable {
        const pf::ImageRenderer renderer({local.width, local.height}, scale);
        auto image = renderer.image([&](pf::GraphicsContext& context) {
            copy->drawBackground(context, local);
            copy->drawGraphs(context, local);
        });
        // The copy goes back with the picture: the series hold the location, which the main
        // thread lets go of.
        pf::DispatchQueue::main().async([weak, generation, image = std::move(image), copy = std::move(copy)] {
            const auto landing = weak.lock();
            // Dropped when the rendering failed, the view is gone or `prepareData` has run since
            // the start.
            if (!image || !landing || !landing->view || landing->view->generation_ != generation) return;
            landing->view->cachedImage_ = *image;
            landing->view->setNeedsDisplay();
        });
    });
}

}  // namespace app
