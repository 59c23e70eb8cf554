/*
 * Keeps the appearance rules and brings their values to a tree of views. A rule is found or added
 * by class and container, and the caller fills in the values it gets back. When a tree is applied,
 * the values of the matching rules are merged for one view at a time, parents before children,
 * then handed over as a tint and through AppearanceTarget.
 */
#include "platform/ui/appearance/Appearance.h"

#include "platform/ui/appearance/AppearanceTarget.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
namespace {

// The platform's default tint, what a view without a tint of its own anywhere above it shows.
const Color kSystemTint{0, 122 / 255.0, 1, 1};

bool hasOwnTint(const View& view) {
    // A view's tint is its own when it differs from what it would inherit.
    const View* parent = view.superview();
    return parent ? view.tintColor() != parent->tintColor() : view.tintColor() != kSystemTint;
}

}  // namespace

Appearance& Appearance::shared() {
    static Appearance appearance;
    return appearance;
}

// The matchers cannot be compared, so a rule is recognised by its two type indexes and by whether
// it has a container at all. Asking again for the same pair therefore adds to the same values and
// keeps the rule's place in the order. The reference points into rules_, so it must not be kept
// once another rule may be added.
AppearanceValues& Appearance::rule(std::type_index type, Matcher matches, std::type_index container, Matcher inside) {
    for (Rule& existing : rules_) {
        if (existing.type == type && existing.container == container && !existing.inside == !inside) {
            return existing.values;
        }
    }
    rules_.push_back({type, std::move(matches), container, std::move(inside), {}});
    return rules_.back().values;
}

// Plain and contained values are gathered apart and joined last, so containment wins whatever the
// order of the rules. With a contained blue tint set first and a plain red one after it, a view
// inside the container still gets blue.
AppearanceValues Appearance::valuesFor(const View& view) const {
    AppearanceValues plain;
    AppearanceValues contained;
    for (const Rule& r : rules_) {
        if (!r.matches(view)) continue;
        if (!r.inside) {
            plain.merge(r.values);
            continue;
        }
        for (const View* up = view.superview(); up; up = up->superview()) {
            if (r.inside(*up)) {
                contained.merge(r.values);
                // One matching ancestor is enough; going on would only merge the same values
                // again.
                break;
            }
        }
    }
    plain.merge(contained);
    return plain;
}

void Appearance::applyToTree(View& root) const {
    if (rules_.empty()) return;
    apply(root);
}

// The view is done before its subviews, so a child that inherits its tint is compared with the
// parent's new tint and is not taken for one with its own.
void Appearance::apply(View& view) const {
    const AppearanceValues values = valuesFor(view);
    if (values.tintColor && !hasOwnTint(view)) view.setTintColor(values.tintColor);
    if (auto* target = dynamic_cast<AppearanceTarget*>(&view)) target->applyAppearance(values);
    // Walks a copy of the list, as the calls made on a subview may change the list of its parent.
    for (const std::shared_ptr<View>& subview : std::vector(view.subviews())) apply(*subview);
}

}  // namespace pf::ui
