#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Size.h"

namespace pf {

class AssetCatalog;
class Bundle;
class Image;
class View;
using ViewPtr = std::shared_ptr<View>;

// The widget host's metrics, as the platform fixes them.
struct ViewMetrics {
    static constexpr double kDefaultSpacing = 8;
    static constexpr double kDefaultPadding = 16;
    static constexpr double kFootnoteSize = 13;
    static constexpr double kDefaultTextSize = 17;
};

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };
struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;
    static Alignment center() { return {}; }
    static Alignment topTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::top}; }
    static Alignment bottom() { return {HorizontalAlignment::center, VerticalAlignment::bottom}; }
};

struct EdgeSet {
    bool top = false, leading = false, bottom = false, trailing = false;
    static EdgeSet all() { return {true, true, true, true}; }
    static EdgeSet onlyTop() { return {true, false, false, false}; }
    static EdgeSet onlyLeading() { return {false, true, false, false}; }
};

struct FontSpec {
    double size = ViewMetrics::kDefaultTextSize;
    bool semibold = false;
    static FontSpec system(double size, bool semibold = false) { return {size, semibold}; }
    static FontSpec footnote() { return {ViewMetrics::kFootnoteSize, false}; }
};

// One node of a declarative view tree: a container, a leaf or a layout modifier around one
// child. Views are values built fresh for each entry; the layout and the renderer read them.
class View {
public:
    enum class Kind {
        vstack, hstack, zstack, text, image, spacer, geometry, roundedRectangle, linearGradient, empty,
        padding, frame, fixedSize
    };

    // Containers
    static ViewPtr vstack(HorizontalAlignment alignment, std::optional<double> spacing, std::vector<ViewPtr> children);
    static ViewPtr hstack(VerticalAlignment alignment, std::optional<double> spacing, std::vector<ViewPtr> children);
    static ViewPtr zstack(Alignment alignment, std::vector<ViewPtr> children);
    // Takes all the space offered and builds its content for that size.
    static ViewPtr geometry(std::function<ViewPtr(Size)> content);
    // One child per id, in order, each made from its index and keeping its id.
    static std::vector<ViewPtr> forEach(const std::vector<std::string>& ids,
                                        const std::function<ViewPtr(std::size_t)>& make);
    // Leaves
    static ViewPtr text(std::string verbatim);
    // A key of the bundle's localized table, with an argument for its one "%@"; an untranslated
    // key shows as the key.
    static ViewPtr localizedText(const std::string& key, const std::string& argument, const Bundle* bundle = nullptr);
    // The catalogue's picture of that name; a name it does not hold draws nothing and takes no room.
    static ViewPtr image(std::string assetName, const AssetCatalog& catalog, bool resizable = false, bool fit = false);
    // One of the platform's own symbols (SystemSymbols).
    static ViewPtr symbolImage(std::string symbolName);
    static ViewPtr spacer();
    static ViewPtr roundedRectangle(double cornerWidth, double cornerHeight);
    static ViewPtr linearGradient(std::vector<Color> topToBottom);
    static ViewPtr empty();

    // Layout modifiers: each wraps this view.
    static ViewPtr padding(ViewPtr child, EdgeSet edges, std::optional<double> amount = std::nullopt);
    static ViewPtr frame(ViewPtr child, std::optional<double> width, std::optional<double> height,
                         Alignment alignment = Alignment::center());
    static ViewPtr fixedSize(ViewPtr child);

    // Drawing modifiers: properties of this view, inherited where the platform inherits them.
    View& font(FontSpec f) { font_ = f; return *this; }
    View& foregroundColor(Color c) { foreground_ = c; return *this; }
    View& minimumScaleFactor(double f) { minimumScaleFactor_ = f; return *this; }
    View& blendMode(GraphicsContext::BlendMode mode) { blend_ = mode; return *this; }
    View& opacity(double o) { opacity_ = o; return *this; }
    View& background(ViewPtr b) { background_ = std::move(b); return *this; }
    View& drawingGroup() { flattened_ = true; return *this; }
    View& renderingTemplate() { template_ = true; return *this; }
    // Runs once when the layout first shows this view; it may replace the view's children.
    View& onAppear(std::function<void(View&)> action) { onAppear_ = std::move(action); return *this; }

    Kind kind() const { return kind_; }
    const std::vector<ViewPtr>& children() const { return children_; }
    std::vector<ViewPtr>& mutableChildren() { return children_; }

    // The fields the layout and renderer read.
    Kind kind_ = Kind::empty;
    std::vector<ViewPtr> children_;
    // The element a for-each made this view for; empty elsewhere.
    std::string id_;
    Alignment alignment_;
    std::optional<double> spacing_;
    std::string text_;
    std::string imageName_;
    std::shared_ptr<const Image> picture_;
    bool isSymbol_ = false;
    bool resizable_ = false;
    bool fit_ = false;
    double cornerWidth_ = 0, cornerHeight_ = 0;
    std::vector<Color> gradient_;
    EdgeSet edges_;
    double amount_ = 0;
    std::optional<double> frameWidth_, frameHeight_;
    std::function<ViewPtr(Size)> geometryContent_;
    std::optional<FontSpec> font_;
    std::optional<Color> foreground_;
    std::optional<double> minimumScaleFactor_;
    std::optional<GraphicsContext::BlendMode> blend_;
    double opacity_ = 1;
    ViewPtr background_;
    bool flattened_ = false;
    bool template_ = false;
    std::function<void(View&)> onAppear_;
    bool appeared_ = false;

private:
    static ViewPtr make(Kind kind);
};

}  // namespace pf
