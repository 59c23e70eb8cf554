/*
 * Lays one set of appearance values over another, field by field. Appearance relies on this to
 * combine the rules that match a view, so the order of the merge calls decides which value wins.
 */
#include "platform/ui/appearance/AppearanceValues.h"

namespace pf::ui {
namespace {

template <class T>
void take(std::optional<T>& mine, const std::optional<T>& theirs) {
    // Tests whether a value is present, not what it is: a translucent of false or a padding of 0
    // still replaces the earlier value.
    if (theirs) mine = theirs;
}

}  // namespace

void AppearanceValues::merge(const AppearanceValues& other) {
    take(tintColor, other.tintColor);
    take(barTintColor, other.barTintColor);
    take(textColor, other.textColor);
    take(backgroundColor, other.backgroundColor);
    take(titleTextAttributes, other.titleTextAttributes);
    take(translucent, other.translucent);
    take(standardAppearance, other.standardAppearance);
    take(scrollEdgeAppearance, other.scrollEdgeAppearance);
    take(sectionHeaderTopPadding, other.sectionHeaderTopPadding);
}

}  // namespace pf::ui
