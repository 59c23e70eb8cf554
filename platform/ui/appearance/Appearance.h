#pragma once

#include <functional>
#include <typeindex>
#include <vector>

#include "platform/ui/appearance/AppearanceValues.h"

namespace pf::ui {

class View;

// The appearance proxies of the process: values set for a class of views, optionally only where
// they lie inside a view of another class (buttons in table cells, text fields in search bars).
// They reach a view when it enters a window with a controller's screen: the tint when the view
// has none of its own, the rest through AppearanceTarget. Of rules that match, a containment
// rule wins over a plain one, a later one over an earlier one; values set on the instance win
// over all. Main thread only.
class Appearance {
public:
    static Appearance& shared();

    template <class V>
    AppearanceValues& forClass() {
        return rule(typeid(V), [](const View& v) { return dynamic_cast<const V*>(&v) != nullptr; }, typeid(void), nullptr);
    }
    template <class V, class Container>
    AppearanceValues& forClassContainedIn() {
        return rule(typeid(V), [](const View& v) { return dynamic_cast<const V*>(&v) != nullptr; },
                    typeid(Container), [](const View& v) { return dynamic_cast<const Container*>(&v) != nullptr; });
    }

    // The values that reach `view` where it lies now.
    AppearanceValues valuesFor(const View& view) const;
    // Applies the values to `root` and every view below it.
    void applyToTree(View& root) const;
    // Forgets every rule (a new process, or a test's own set-up).
    void removeAllRules() { rules_.clear(); }

private:
    struct Rule;

public:
    // Every rule, for `restore` to put back (a test puts back the rules it set).
    using Contents = std::vector<Rule>;
    Contents contents() const { return rules_; }
    void restore(Contents contents) { rules_ = std::move(contents); }

private:
    using Matcher = std::function<bool(const View&)>;
    struct Rule {
        std::type_index type;
        Matcher matches;
        std::type_index container;
        Matcher inside;
        AppearanceValues values;
    };

    Appearance() = default;
    AppearanceValues& rule(std::type_index type, Matcher matches, std::type_index container, Matcher inside);
    void apply(View& view) const;

    std::vector<Rule> rules_;
};

}  // namespace pf::ui
