#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view/View.h"

namespace pf::ui {

class ImageView;
class Label;
class TableCellGlyphView;

// One row of a table: a content view for the row's own views (the style's labels and image sit
// in it), an accessory on the right, background views behind, the editing control on the left
// and the reorder grip on the right while the table edits, and a separator line along the bottom.
// A cell the table no longer shows waits in its reuse queue; prepareForReuse runs when it is
// handed out again.
class TableViewCell : public View {
public:
    enum class Style { Default, Value1, Subtitle };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class EditingStyle { None, Delete, Insert };

    // Points from the content view's edges to the style's labels and image.
    static constexpr double kMargin = 15;
    // Width of the editing control and of the reorder grip.
    static constexpr double kEditingControlWidth = 38;
    static constexpr double kDefaultHeight = 44;

    explicit TableViewCell(Style style = Style::Default, std::string reuseIdentifier = {});
    ~TableViewCell() override;

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    Style style() const { return style_; }

    View& contentView() const { return *contentView_; }
    // Made on first use, in the content view.
    Label& textLabel();
    // Null in the default style.
    Label* detailTextLabel();
    ImageView& imageView();

    AccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(AccessoryType type);
    // Shown instead of the accessory type's mark.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown while the cell is selected or highlighted, unless the selection style is none.
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle style);
    // A storyboard prototype's selection segue: when the user selects the row, after the table's
    // delegate heard of it, the delegate (a controller of a storyboard) performs this segue with
    // the cell as sender. Empty: none.
    const std::string& selectionSegue() const { return selectionSegue_; }
    void setSelectionSegue(std::string identifier) { selectionSegue_ = std::move(identifier); }

    // The separator's insets from the cell's sides (top and bottom unused).
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    // What the editing control offers; the table sets it from its delegate.
    EditingStyle editingStyle() const { return editingStyle_; }
    void setEditingStyle(EditingStyle style);
    bool showsReorderControl() const { return showsReorderControl_; }
    void setShowsReorderControl(bool shows);
    bool shouldIndentWhileEditing() const { return shouldIndentWhileEditing_; }
    void setShouldIndentWhileEditing(bool indent);
    int indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int level);
    double indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(double width);

    // Called before a reused cell is handed out: clears the selection and highlight.
    virtual void prepareForReuse();

    // Where the accessory and the editing control sit, in the cell's coordinates; empty without.
    Rect accessoryRect() const;
    Rect editingControlRect() const;
    bool hasDetailButton() const;

    void layoutSubviews() override;
    // At least the default height; the style's labels wrapped to the width, with margins.
    Size sizeThatFits(const Size& size) const override;

    // The table's look for the separator: hidden, or drawn in `color`.
    void setSeparator(bool shown, const Color& color);

private:
    std::string selectionSegue_;
    void updateBackgrounds();
    void updateEditingControls();
    void updateAccessory();
    double leftEdge() const;
    double rightEdge() const;
    void layoutStyle(const Rect& content);
    Label& makeLabel(std::shared_ptr<Label>& slot, double size, const Color& color);

    const Style style_;
    const std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    AccessoryType accessoryType_ = AccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<TableCellGlyphView> accessoryGlyph_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> defaultSelectedBackground_;
    SelectionStyle selectionStyle_ = SelectionStyle::Default;
    EdgeInsets separatorInset_{0, kMargin, 0, 0};
    std::shared_ptr<View> separator_;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    EditingStyle editingStyle_ = EditingStyle::None;
    std::shared_ptr<TableCellGlyphView> editingControl_;
    std::shared_ptr<TableCellGlyphView> reorderControl_;
    bool showsReorderControl_ = false;
    bool shouldIndentWhileEditing_ = true;
    int indentationLevel_ = 0;
    double indentationWidth_ = 10;
};

}  // namespace pf::ui
