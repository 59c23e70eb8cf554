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

    TableViewHeaderFooterView(Kind kind, const std::string& title);

    Label& textLabel() const { return *label_; }
    void layoutSubviews() override;

private:
    Kind kind_;
    std::shared_ptr<Label> label_;
};

}  // namespace pf::ui
