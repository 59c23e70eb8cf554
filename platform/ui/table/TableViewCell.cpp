/*
 * Builds one table row from parts made on demand and lays them out. Setters for accessories,
 * backgrounds and editing record their state, then updateAccessory, updateBackgrounds or
 * updateEditingControls adds and removes subviews to match and asks for layout; frames come later,
 * in layoutSubviews. leftEdge and rightEdge turn indentation, editing and accessory state into the
 * span left for the content view, and sizeThatFits measures with the same two edges. The editing
 * flag ties the parts together: while it is set, the accessory gives way to the editing control
 * and the reorder grip.
 */
#include "platform/ui/table/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableCellGlyphView.h"

namespace pf::ui {
namespace {

const Color kSelectedGrey{0.85, 0.85, 0.85};
const Color kDetailGrey{0.56, 0.56, 0.58};
constexpr double kTextSize = 17;
constexpr double kSubtitleSize = 12;
// Room the accessory marks take at the right edge, the mark centred in it less the margin.
constexpr double kDisclosureWidth = 33;
constexpr double kCheckmarkWidth = 39;
constexpr double kDetailWidth = 47;
constexpr double kDetailDisclosureWidth = 67;
// Vertical room around the labels of a row that sizes itself.
constexpr double kVerticalMargin = 11;

double accessoryWidth(TableViewCell::AccessoryType type) {
    using A = TableViewCell::AccessoryType;
    switch (type) {
        case A::None: return 0;
        case A::DisclosureIndicator: return kDisclosureWidth;
        case A::Checkmark: return kCheckmarkWidth;
        case A::DetailButton: return kDetailWidth;
        case A::DetailDisclosureButton: return kDetailDisclosureWidth;
    }
    // Reached only by a value outside the enumerators, which then takes no room.
    return 0;
}

}  // namespace

TableViewCell::TableViewCell(Style style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, kDefaultHeight}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
    separator_ = std::make_shared<View>();
    separator_->setUserInteractionEnabled(false);
    addSubview(separator_);
}

TableViewCell::~TableViewCell() = default;

// `slot` refers to the member itself, so the new label is stored there and later calls return the
// same one. Size and colour count only on creation: a font or colour the caller has set since is
// not overwritten.
Label& TableViewCell::makeLabel(std::shared_ptr<Label>& slot, double size, const Color& color) {
    if (!slot) {
        slot = std::make_shared<Label>();
        slot->setFont(Font::systemFontOfSize(size));
        slot->setTextColor(color);
        contentView_->addSubview(slot);
        setNeedsLayout();
    }
    return *slot;
}

Label& TableViewCell::textLabel() { return makeLabel(textLabel_, kTextSize, Color::blackColor()); }

Label* TableViewCell::detailTextLabel() {
    switch (style_) {
        case Style::Default: return nullptr;
        case Style::Value1: return &makeLabel(detailTextLabel_, kTextSize, kDetailGrey);
        case Style::Subtitle: return &makeLabel(detailTextLabel_, kSubtitleSize, Color::blackColor());
    }
    return nullptr;
}

ImageView& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setContentMode(ContentMode::Center);
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return *imageView_;
}

void TableViewCell::setAccessoryType(AccessoryType type) {
    accessoryType_ = type;
    updateAccessory();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (accessoryView_ == view) return;
    // updateAccessory sees only the current view, so the old one has to leave the cell here,
    // before it is replaced. A null view brings the accessory type's mark back.
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    updateAccessory();
}

// The glyph is rebuilt from scratch on each call, and a custom view wins over the type. Glyphs
// start with an empty frame that layoutSubviews fills in, hence the layout request at the end.
void TableViewCell::updateAccessory() {
    using A = AccessoryType;
    using G = TableCellGlyphView::Glyph;
    if (accessoryGlyph_) accessoryGlyph_->removeFromSuperview();
    accessoryGlyph_.reset();
    if (accessoryView_) {
        // Hidden, not removed: the custom view stays a subview through editing and shows again
        // when updateAccessory runs at its end.
        accessoryView_->setHidden(editing_);
        addSubview(accessoryView_);
    } else if (accessoryType_ != A::None && !editing_) {
        const G glyph = accessoryType_ == A::DisclosureIndicator ? G::Disclosure
                        : accessoryType_ == A::Checkmark         ? G::Checkmark
                                                                 : G::Detail;
        accessoryGlyph_ = std::make_shared<TableCellGlyphView>(glyph, Rect{});
        addSubview(accessoryGlyph_);
    }
    setNeedsLayout();
}

// True only while the detail mark is really on show: a custom view replaces it and editing removes
// it, whatever the accessory type says.
bool TableViewCell::hasDetailButton() const {
    return !accessoryView_ && !editing_ &&
           (accessoryType_ == AccessoryType::DetailButton || accessoryType_ == AccessoryType::DetailDisclosureButton);
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    updateBackgrounds();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    updateBackgrounds();
}

void TableViewCell::setSelectionStyle(SelectionStyle style) {
    selectionStyle_ = style;
    updateBackgrounds();
}

// Backgrounds lie below the content, the selected one above the plain one.
void TableViewCell::updateBackgrounds() {
    // Both candidates come out first, so the insertion indexes below count from a stack without a
    // selected background, and switching from the grey one to a custom one cannot leave both in
    // place.
    if (defaultSelectedBackground_) defaultSelectedBackground_->removeFromSuperview();
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    if (backgroundView_) insertSubview(backgroundView_, 0);
    const bool showSelected = (selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None;
    if (showSelected && !selectedBackgroundView_ && !defaultSelectedBackground_) {
        // The grey selection is made the first time a row without its own selected background
        // shows it: most rows of most tables never do.
        defaultSelectedBackground_ = std::make_shared<View>(bounds());
        defaultSelectedBackground_->setBackgroundColor(kSelectedGrey);
    }
    const std::shared_ptr<View>& selectedView = selectedBackgroundView_ ? selectedBackgroundView_ : defaultSelectedBackground_;
    // With a plain background at index 0 the selected one goes in at 1, otherwise at 0, so the
    // content view stays above both. The pointer cannot be null here: when there is no custom
    // view, the block above has made the grey one.
    if (showSelected) insertSubview(selectedView, backgroundView_ ? 1 : 0);
    setNeedsLayout();
}

void TableViewCell::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    setNeedsLayout();
}

void TableViewCell::setSeparator(bool shown, const Color& color) {
    separator_->setHidden(!shown);
    separator_->setBackgroundColor(color);
}

// Selection and highlight feed one background: if both are set, clearing one leaves it up, because
// updateBackgrounds shows it for either.
void TableViewCell::setSelected(bool selected, bool) {
    if (selected_ == selected) return;
    selected_ = selected;
    updateBackgrounds();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    updateBackgrounds();
}

void TableViewCell::setEditing(bool editing, bool) {
    if (editing_ == editing) return;
    editing_ = editing;
    // Both helpers read editing_, so they run after it changes: one brings in the controls, the
    // other takes the accessory away or restores it.
    updateEditingControls();
    updateAccessory();
}

void TableViewCell::setEditingStyle(EditingStyle style) {
    if (editingStyle_ == style) return;
    editingStyle_ = style;
    updateEditingControls();
}

void TableViewCell::setShowsReorderControl(bool shows) {
    if (showsReorderControl_ == shows) return;
    showsReorderControl_ = shows;
    updateEditingControls();
}

void TableViewCell::setShouldIndentWhileEditing(bool indent) {
    shouldIndentWhileEditing_ = indent;
    setNeedsLayout();
}

void TableViewCell::setIndentationLevel(int level) {
    indentationLevel_ = std::max(0, level);
    setNeedsLayout();
}

void TableViewCell::setIndentationWidth(double width) {
    // NaN and infinity keep the previous width and a negative width becomes 0, so leftEdge stays
    // finite and never negative.
    indentationWidth_ = std::isfinite(width) ? std::max(0.0, width) : indentationWidth_;
    setNeedsLayout();
}

// The style and the reorder flag may be set before editing starts; they are kept, and the controls
// appear only once editing_ is set too.
void TableViewCell::updateEditingControls() {
    using G = TableCellGlyphView::Glyph;
    if (editingControl_) editingControl_->removeFromSuperview();
    if (reorderControl_) reorderControl_->removeFromSuperview();
    editingControl_.reset();
    reorderControl_.reset();
    if (editing_ && editingStyle_ != EditingStyle::None) {
        editingControl_ = std::make_shared<TableCellGlyphView>(
            editingStyle_ == EditingStyle::Delete ? G::Delete : G::Insert, Rect{});
        addSubview(editingControl_);
    }
    if (editing_ && showsReorderControl_) {
        reorderControl_ = std::make_shared<TableCellGlyphView>(G::Reorder, Rect{});
        addSubview(reorderControl_);
    }
    setNeedsLayout();
}

// Goes through the virtual setters, so subclass overrides run as well. Text, image, accessory and
// editing state stay as the last row left them; whoever fills the cell must set them again.
void TableViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

// Where the content view starts. Level 2 at width 10 gives 20; a delete control that indents adds
// 38, making 58.
double TableViewCell::leftEdge() const {
    double left = indentationLevel_ * indentationWidth_;
    if (editing_ && editingStyle_ != EditingStyle::None && shouldIndentWhileEditing_) left += kEditingControlWidth;
    return left;
}

// Where the content view ends. In a 320 wide cell a disclosure mark leaves 287, a custom view 50
// wide leaves 255, and editing leaves 282 with the reorder grip or the full 320 without, as
// accessories take no room then.
double TableViewCell::rightEdge() const {
    const double w = bounds().width;
    if (editing_) return w - (showsReorderControl_ ? kEditingControlWidth : 0);
    if (accessoryView_) return w - accessoryView_->bounds().width - kMargin;
    return w - accessoryWidth(accessoryType_);
}

Rect TableViewCell::accessoryRect() const {
    const Rect b = bounds();
    if (editing_) return {};
    if (accessoryView_) {
        const Size s = accessoryView_->bounds().size();
        // A 50 by 20 view in a 320 by 44 cell lands at x 255, y 12; rounding keeps the origin on
        // whole points.
        return {b.width - kMargin - s.width, std::round((b.height - s.height) / 2), s.width, s.height};
    }
    const double w = accessoryWidth(accessoryType_);
    return w > 0 ? Rect{b.width - w, 0, w, b.height} : Rect{};
}

Rect TableViewCell::editingControlRect() const {
    if (!editingControl_) return {};
    // Starts at the indentation alone, filling the strip that leftEdge adds when the cell indents
    // while editing.
    return {indentationLevel_ * indentationWidth_, 0, kEditingControlWidth, bounds().height};
}

void TableViewCell::layoutSubviews() {
    const Rect b = bounds();
    for (const std::shared_ptr<View>& background : {backgroundView_, selectedBackgroundView_, defaultSelectedBackground_}) {
        if (background) background->setFrame(b);
    }
    const double left = leftEdge();
    // On a cell too narrow for its edges the width stops at 0 instead of going negative.
    const Rect content{left, 0, std::max(0.0, rightEdge() - left), b.height};
    contentView_->setFrame(content);
    layoutStyle({0, 0, content.width, content.height});
    // While editing the accessory view is hidden: it keeps its size for when editing ends.
    if (accessoryView_ && !editing_) accessoryView_->setFrame(accessoryRect());
    if (accessoryGlyph_) {
        const Rect area = accessoryRect();
        // Ends the glyph 7 points short of the cell's right side: a disclosure area of 33 gives a
        // frame 26 wide.
        accessoryGlyph_->setFrame({area.x, area.y, area.width - kMargin + 8, area.height});
    }
    if (editingControl_) editingControl_->setFrame(editingControlRect());
    if (reorderControl_) reorderControl_->setFrame({b.width - kEditingControlWidth, 0, kEditingControlWidth, b.height});
    // One device pixel: at scale 2 the line is 0.5 high and sits at y 43.5 in a 44 high cell. A
    // scale that is not positive counts as 1, which avoids dividing by zero.
    const double hairline = 1 / (contentScaleFactor() > 0 ? contentScaleFactor() : 1);
    // Added to the content's left edge, so the line moves in with indentation and the editing
    // control.
    const double sepLeft = left + separatorInset_.left;
    separator_->setFrame({sepLeft, b.height - hairline, std::max(0.0, b.width - sepLeft - separatorInset_.right), hairline});
    // Accessories and controls are added after the separator and would otherwise cover it.
    bringSubviewToFront(separator_.get());
}

// The style's labels and image within the content view's bounds.
void TableViewCell::layoutStyle(const Rect& content) {
    double x = kMargin;
    if (imageView_ && imageView_->image()) {
        const Size s = imageView_->sizeThatFits({});
        imageView_->setFrame({x, std::round((content.height - s.height) / 2), s.width, s.height});
        // A 30 wide image moves the labels from x 15 to 60.
        x += s.width + kMargin;
    } else if (imageView_) {
        // An image view without an image gets an empty frame and no room, so the labels start at
        // the margin.
        imageView_->setFrame({});
    }
    const double width = std::max(0.0, content.width - x - kMargin);
    if (style_ == Style::Subtitle && detailTextLabel_) {
        const double h1 = textLabel_ ? textLabel_->sizeThatFits({width, 0}).height : 0;
        const double h2 = detailTextLabel_->sizeThatFits({width, 0}).height;
        // The two labels are centred as one block: heights 21 and 15 in a 44 high row put the
        // title at 4 and the detail at 25. A title never made counts as 0 high.
        const double top = std::round((content.height - h1 - h2) / 2);
        if (textLabel_) textLabel_->setFrame({x, top, width, h1});
        detailTextLabel_->setFrame({x, top + h1, width, h2});
        return;
    }
    if (style_ == Style::Value1 && detailTextLabel_) {
        const Size detail = detailTextLabel_->sizeThatFits({width, content.height});
        // The detail is served first and the title gets what is left, less a gap of 6. With 290 to
        // share, a detail 60 wide leaves 224; one that needs it all leaves the title 0.
        const double detailWidth = std::min(width, detail.width);
        detailTextLabel_->setFrame({content.width - kMargin - detailWidth, 0, detailWidth, content.height});
        if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, width - detailWidth - 6), content.height});
        return;
    }
    if (textLabel_) textLabel_->setFrame({x, 0, width, content.height});
}

Size TableViewCell::sizeThatFits(const Size& size) const {
    const double left = leftEdge();
    // Bounds width less rightEdge is the room taken on the right, which does not depend on the
    // cell's present width, so a cell can be measured for another one. For 320 with a disclosure
    // mark the labels get 320 - 33 - 30 = 257.
    const double width = std::max(0.0, size.width - left - (bounds().width - rightEdge())) - 2 * kMargin;
    double labels = 0;
    if (textLabel_) labels += textLabel_->sizeThatFits({width, 0}).height;
    if (style_ == Style::Subtitle && detailTextLabel_) labels += detailTextLabel_->sizeThatFits({width, 0}).height;
    double image = 0;
    if (imageView_ && imageView_->image()) image = imageView_->sizeThatFits({}).height;
    // The tallest need wins: labels of 21 and 15 give 36 + 22 = 58, while a single one of 21 gives
    // 43 and falls back to 44.
    return {size.width, std::max({kDefaultHeight, labels + 2 * kVerticalMargin, image + 2 * kVerticalMargin})};
}

}  // namespace pf::ui
