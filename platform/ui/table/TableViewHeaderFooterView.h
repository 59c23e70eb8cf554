#pragma once

#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace pf::ui {

class Label;

// The view a table shows for a section title: the text on the style's band, inset by the
// row margin.
class TableViewHeaderFooterView : public View {
public:
    enum class Kind { PlainHeader, GroupedHeader, Footer };
    // Between a grouped title or a footer's text and the rows next to it.
    static constexpr double kTitleGap = 7;

    TableViewHeaderFooterView(Kind kind, const std::string& title);

    Label& textLabel() const { return *label_; }
    void layoutSubviews() override;

private:
    Kind kind_;
    std::shared_ptr<Label> label_;
};

}  // namespace pf::ui
