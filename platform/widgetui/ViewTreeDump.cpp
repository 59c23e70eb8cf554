/*
 * Converts a laid-out tree into nested dictionaries and writes them as readable JSON. Each node is
 * built recursively, and entries that would say nothing, such as an empty id or full opacity, are
 * left out, which keeps dumps short and comparisons quiet.
 */
#include "platform/widgetui/ViewTreeDump.h"

#include <cmath>

#include "platform/foundation/JSON.h"

namespace pf {

namespace {

// Two decimals, so tiny floating-point differences don't show up in a comparison: 33.3333 becomes
// 33.33.
double rounded(double v) { return std::round(v * 100) / 100; }

}  // namespace

const char* ViewTreeDump::typeName(View::Kind kind) {
    switch (kind) {
        case View::Kind::vstack: return "vstack";
        case View::Kind::hstack: return "hstack";
        case View::Kind::zstack: return "zstack";
        case View::Kind::text: return "text";
        case View::Kind::image: return "image";
        case View::Kind::spacer: return "spacer";
        case View::Kind::geometry: return "geometry";
        case View::Kind::roundedRectangle: return "roundedRectangle";
        case View::Kind::linearGradient: return "linearGradient";
        case View::Kind::empty: return "empty";
        case View::Kind::padding: return "padding";
        case View::Kind::frame: return "frame";
        case View::Kind::fixedSize: return "fixedSize";
    }
    // Reached for a value outside the listed kinds. The switch has no default, so compilers can
    // warn when a new kind lacks a name.
    return "view";
}

Value ViewTreeDump::dump(const LaidOutView& laid) {
    const View& v = *laid.view;
    Dictionary out{{"type", Value(typeName(v.kind_))},
                   {"frame", Value(Array{Value(rounded(laid.frame.x)), Value(rounded(laid.frame.y)),
                                         Value(rounded(laid.frame.width)), Value(rounded(laid.frame.height))})}};
    if (!v.id_.empty()) out["id"] = Value(v.id_);
    if (v.kind_ == View::Kind::text) {
        // The whole text, even when it is drawn cut; `truncated` tells the two cases apart.
        out["text"] = Value(laid.text);
        if (laid.fontSize) out["fontSize"] = Value(rounded(*laid.fontSize));
        if (laid.truncated) out["truncated"] = Value(true);
    }
    if (v.kind_ == View::Kind::image) out["image"] = Value(v.imageName_);
    if (v.opacity_ < 1) out["opacity"] = Value(v.opacity_);
    Array children;
    for (const LaidOutView& child : laid.children) children.push_back(dump(child));
    if (!children.empty()) out["children"] = Value(std::move(children));
    // Layout adds at most one background per view, so the first is enough.
    if (!laid.background.empty()) out["background"] = dump(laid.background.front());
    return Value(std::move(out));
}

std::string ViewTreeDump::json(const LaidOutView& root) {
    auto text = JSON::write(dump(root), JSON::Layout::Pretty);
    // If writing fails, the caller still gets valid JSON, an empty object.
    return text ? *text : std::string("{}");
}

}  // namespace pf
