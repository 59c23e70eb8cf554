/*
 * Shows columns of text rows and lets touches turn them. A reload reads the row counts into
 * components_, and turn() moves a column's selected row and asks for layout. Layout then builds
 * new labels around that row, while drawRect strokes the two lines of the band. The touch handlers
 * share drag_, which touchesBegan fills and the end or cancelling of the touch clears; the
 * delegate hears of a choice from touchesEnded alone.
 */
#include "platform/ui/controls/PickerView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Touch.h"

namespace pf::ui {
namespace {

constexpr double kFontSize = 21;
// Rows away from the band fade.
constexpr double kOtherRowAlpha = 0.45;
const Color kBandLine = Color::colorWithWhite(0.8);

}  // namespace

// A frame without a positive height gets kHeight. Clipping trims the outer rows, which layout lets
// run past the edges.
PickerView::PickerView(const Rect& frame) : View(frame.height > 0 ? frame : Rect{frame.x, frame.y, frame.width, kHeight}) {
    setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> source) {
    dataSource_ = std::move(source);
    reloadAllComponents();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    // Titles, widths and row heights come from the delegate, so a new one means reading and laying
    // out again.
    reloadAllComponents();
}

int PickerView::numberOfRowsInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents()) return 0;
    return components_[static_cast<std::size_t>(component)].rows;
}

int PickerView::selectedRowInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents()) return -1;
    return components_[static_cast<std::size_t>(component)].selected;
}

double PickerView::rowHeightForComponent(int component) const {
    const auto delegate = delegate_.lock();
    const double height = delegate ? delegate->rowHeightForComponent(const_cast<PickerView&>(*this), component).value_or(kRowHeight) : kRowHeight;
    // Callers divide by this height, so zero, negative, infinite or NaN answers fall back to
    // kRowHeight.
    return height > 0 && std::isfinite(height) ? height : kRowHeight;
}

void PickerView::reloadAllComponents() {
    const auto source = dataSource_.lock();
    const int count = source ? std::max(0, source->numberOfComponents(*this)) : 0;
    // Labels leave the view before the resize: a component dropped by it takes its label list
    // along, and its rows could no longer be found to remove.
    for (auto& c : components_) {
        for (auto& label : c.labels) label->removeFromSuperview();
    }
    // Components that survive the resize keep their selected row, which readComponent then fits to
    // the new count.
    components_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) readComponent(i);
    setNeedsLayout();
    setNeedsDisplay();
}

void PickerView::reloadComponent(int component) {
    if (component < 0 || component >= numberOfComponents()) return;
    readComponent(component);
    setNeedsLayout();
}

void PickerView::readComponent(int component) {
    const auto source = dataSource_.lock();
    Component& c = components_[static_cast<std::size_t>(component)];
    c.rows = source ? std::max(0, source->numberOfRowsInComponent(*this, component)) : 0;
    // A new wheel starts at -1 and is clamped to row 0; row 7 of a wheel cut to 5 rows becomes row
    // 4. Without rows the selection is -1, which layout takes as nothing to show.
    c.selected = c.rows == 0 ? -1 : std::clamp(c.selected, 0, c.rows - 1);
}

void PickerView::selectRow(int row, int component, bool) {
    turn(component, row);
}

bool PickerView::turn(int component, int row) {
    if (component < 0 || component >= numberOfComponents()) return false;
    Component& c = components_[static_cast<std::size_t>(component)];
    if (c.rows == 0) return false;
    row = std::clamp(row, 0, c.rows - 1);
    // An unchanged row returns before asking for layout, so small drag movements within one row
    // don't rebuild the labels.
    if (row == c.selected) return false;
    c.selected = row;
    setNeedsLayout();
    return true;
}

Rect PickerView::componentRect(int component) const {
    const Rect b = bounds();
    const auto delegate = delegate_.lock();
    std::vector<double> widths;
    double given = 0;
    int unsized = 0;
    for (int i = 0; i < numberOfComponents(); ++i) {
        const std::optional<double> w = delegate ? delegate->widthForComponent(const_cast<PickerView&>(*this), i) : std::nullopt;
        // -1 marks a component without a width of its own, to be given the share below.
        widths.push_back(w.value_or(-1));
        if (w) given += *w; else ++unsized;
    }
    // Components without a width share what the others leave.
    const double share = unsized > 0 ? std::max(0.0, b.width - given) / unsized : 0;
    double x = b.x;
    for (int i = 0; i < component; ++i) x += widths[static_cast<std::size_t>(i)] < 0 ? share : widths[static_cast<std::size_t>(i)];
    const double width = widths[static_cast<std::size_t>(component)] < 0 ? share : widths[static_cast<std::size_t>(component)];
    return Rect{x, b.y, width, b.height};
}

int PickerView::componentAt(const Point& point) const {
    for (int i = 0; i < numberOfComponents(); ++i) {
        if (componentRect(i).contains(point)) return i;
    }
    return -1;
}

void PickerView::layoutSubviews() {
    const auto delegate = delegate_.lock();
    for (int i = 0; i < numberOfComponents(); ++i) {
        Component& c = components_[static_cast<std::size_t>(i)];
        // Old labels go before the check for an empty wheel, so a wheel that lost its rows is
        // cleared too.
        for (auto& label : c.labels) label->removeFromSuperview();
        c.labels.clear();
        if (c.selected < 0) continue;
        const Rect column = componentRect(i);
        const double rowHeight = rowHeightForComponent(i);
        const double middle = column.y + column.height / 2;
        // Rows needed on each side of the middle to reach the edge: at height 216 and row height
        // 32, 108 / 32 = 3.375 gives 4. With row 0 selected, rows 0 to 4 get labels.
        const int reach = static_cast<int>(std::ceil(column.height / 2 / rowHeight));
        for (int row = std::max(0, c.selected - reach); row <= std::min(c.rows - 1, c.selected + reach); ++row) {
            auto label = std::make_shared<Label>(Rect{column.x + 4, middle + (row - c.selected) * rowHeight - rowHeight / 2, std::max(0.0, column.width - 8), rowHeight});
            const std::optional<std::string> title = delegate ? delegate->titleForRow(*this, row, i) : std::nullopt;
            label->setText(title.value_or("?"));
            label->setFont(Font::systemFontOfSize(kFontSize));
            label->setTextAlignment(TextAlignment::Center);
            label->setAlpha(row == c.selected ? 1 : kOtherRowAlpha);
            addSubview(label);
            c.labels.push_back(std::move(label));
        }
    }
}

void PickerView::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    const Rect b = bounds();
    const double rowHeight = numberOfComponents() > 0 ? rowHeightForComponent(0) : kRowHeight;
    // The half point centres a line one point wide between whole coordinates: (216 - 32) / 2 = 92
    // gives lines at 92.5 and 124.5, around the selected row's label.
    const double top = std::round(b.y + (b.height - rowHeight) / 2) + 0.5;
    context->setStrokeColor(kBandLine);
    context->setLineWidth(1);
    context->strokeLineSegments({{b.x, top}, {b.x + b.width, top}, {b.x, top + rowHeight}, {b.x + b.width, top + rowHeight}});
}

void PickerView::touchesBegan(const Touches& touches, const Event*) {
    // One drag at a time: further touches are ignored while drag_ is set.
    if (drag_ || touches.empty()) return;
    const Point at = touches.front()->locationInView(this);
    const int component = componentAt(at);
    if (component < 0) return;
    drag_ = Drag{component, selectedRowInComponent(component), at};
}

void PickerView::touchesMoved(const Touches& touches, const Event*) {
    if (!drag_ || touches.empty()) return;
    const Point at = touches.front()->locationInView(this);
    const double dy = drag_->start.y - at.y;
    // Once set, `moved` stays set, so a drag that returns to its start does not end as a tap.
    if (std::abs(dy) >= kTapMovement) drag_->moved = true;
    if (!drag_->moved) return;
    // Counted from the row at the start, not the current one, so repeated moves don't add up.
    // Dragging up by 50 with rows of 32 gives 1.56, rounded to two rows further; turn() clamps at
    // the ends.
    turn(drag_->component, drag_->rowAtStart + static_cast<int>(std::lround(dy / rowHeightForComponent(drag_->component))));
}

void PickerView::touchesEnded(const Touches& touches, const Event* event) {
    if (!drag_ || touches.empty()) return;
    // Takes in the final position first, as the touch may have moved since the last move event.
    touchesMoved(touches, event);
    const Drag drag = *drag_;
    // Cleared before the delegate is called, so the picker is no longer in a drag if the delegate
    // calls back into it.
    drag_.reset();
    if (!drag.moved) {
        const Rect column = componentRect(drag.component);
        // Distance from the middle in rows: a tap at 150 with the middle at 108 and rows of 32
        // gives 1.31, so the next row. A tap within the band rounds to 0 and changes nothing.
        const double offset = (touches.front()->locationInView(this).y - (column.y + column.height / 2)) / rowHeightForComponent(drag.component);
        turn(drag.component, drag.rowAtStart + static_cast<int>(std::lround(offset)));
    }
    const int row = selectedRowInComponent(drag.component);
    // Compared with the row at the start, so a wheel turned away and back tells no one.
    if (row == drag.rowAtStart) return;
    if (const auto delegate = delegate_.lock()) delegate->didSelectRow(*this, row, drag.component);
}

void PickerView::touchesCancelled(const Touches&, const Event*) {
    if (!drag_) return;
    // Back to where the wheel stood.
    turn(drag_->component, drag_->rowAtStart);
    drag_.reset();
}

}  // namespace pf::ui
