/*
 * Builds the nodes of a view tree. A node comes from View::make, which sets its kind, and the
 * factory then fills the fields it was given and leaves the rest at their defaults. Containers
 * keep their children in order, and a layout modifier is a node of its own with the wrapped view
 * as its single child. Nothing is measured or drawn here.
 */
#include "platform/widgetui/View.h"

#include "platform/foundation/Bundle.h"
#include "platform/widgetui/AssetCatalog.h"

namespace pf {

ViewPtr View::make(Kind kind) {
    auto view = std::make_shared<View>();
    view->kind_ = kind;
    return view;
}

ViewPtr View::vstack(HorizontalAlignment alignment, std::optional<double> spacing, std::vector<ViewPtr> children) {
    auto v = make(Kind::vstack);
    v->alignment_.horizontal = alignment;
    // Stays unset if not given, unlike the amount of padding, whose default is filled in at once.
    v->spacing_ = spacing;
    v->children_ = std::move(children);
    return v;
}

ViewPtr View::hstack(VerticalAlignment alignment, std::optional<double> spacing, std::vector<ViewPtr> children) {
    auto v = make(Kind::hstack);
    v->alignment_.vertical = alignment;
    v->spacing_ = spacing;
    v->children_ = std::move(children);
    return v;
}

ViewPtr View::zstack(Alignment alignment, std::vector<ViewPtr> children) {
    auto v = make(Kind::zstack);
    v->alignment_ = alignment;
    v->children_ = std::move(children);
    return v;
}

ViewPtr View::geometry(std::function<ViewPtr(Size)> content) {
    auto v = make(Kind::geometry);
    // Stored and not called, since the size is not known yet; children_ stays empty here.
    v->geometryContent_ = std::move(content);
    return v;
}

std::vector<ViewPtr> View::forEach(const std::vector<std::string>& ids, const std::function<ViewPtr(std::size_t)>& make) {
    std::vector<ViewPtr> out;
    out.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // `make` is the caller's function here and hides View::make. It should give a new view for
        // each index, since a view returned twice would keep just the later id.
        ViewPtr view = make(i);
        if (!view) view = empty();
        view->id_ = ids[i];
        out.push_back(std::move(view));
    }
    return out;
}

ViewPtr View::text(std::string verbatim) {
    auto v = make(Kind::text);
    v->text_ = std::move(verbatim);
    return v;
}

ViewPtr View::localizedText(const std::string& key, const std::string& argument, const Bundle* bundle) {
    std::string pattern = bundle ? bundle->localizedString(key) : key;
    if (pattern.empty()) pattern = key;
    // The first "%@" alone is replaced: "%@ left" with "3" gives "3 left". A pattern without one
    // stays as it is, and the argument goes unused.
    const auto at = pattern.find("%@");
    if (at != std::string::npos) pattern.replace(at, 2, argument);
    return text(pattern);
}

ViewPtr View::image(std::string assetName, const AssetCatalog& catalog, bool resizable, bool fit) {
    auto v = make(Kind::image);
    // Looked up before the next line moves the name away; a name that is not found leaves picture_
    // null.
    v->picture_ = catalog.image(assetName);
    v->imageName_ = std::move(assetName);
    v->resizable_ = resizable;
    v->fit_ = fit;
    return v;
}

ViewPtr View::symbolImage(std::string symbolName) {
    auto v = make(Kind::image);
    v->imageName_ = std::move(symbolName);
    // Tells the name apart from an asset's, as picture_ stays null for a symbol.
    v->isSymbol_ = true;
    return v;
}

ViewPtr View::spacer() { return make(Kind::spacer); }

ViewPtr View::roundedRectangle(double cornerWidth, double cornerHeight) {
    auto v = make(Kind::roundedRectangle);
    v->cornerWidth_ = cornerWidth;
    v->cornerHeight_ = cornerHeight;
    return v;
}

ViewPtr View::linearGradient(std::vector<Color> topToBottom) {
    auto v = make(Kind::linearGradient);
    v->gradient_ = std::move(topToBottom);
    return v;
}

ViewPtr View::empty() { return make(Kind::empty); }

ViewPtr View::padding(ViewPtr child, EdgeSet edges, std::optional<double> amount) {
    auto v = make(Kind::padding);
    v->edges_ = edges;
    v->amount_ = amount.value_or(ViewMetrics::kDefaultPadding);
    v->children_ = {std::move(child)};
    return v;
}

ViewPtr View::frame(ViewPtr child, std::optional<double> width, std::optional<double> height, Alignment alignment) {
    auto v = make(Kind::frame);
    v->frameWidth_ = width;
    v->frameHeight_ = height;
    v->alignment_ = alignment;
    v->children_ = {std::move(child)};
    return v;
}

ViewPtr View::fixedSize(ViewPtr child) {
    auto v = make(Kind::fixedSize);
    v->children_ = {std::move(child)};
    return v;
}

}  // namespace pf
