#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/text/Font.h"
#include "platform/graphics/text/ParagraphStyle.h"
#include "platform/ui/controls/TextRange.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

class Label;
class TextView;

// Questions (none: yes) and notices of a text view's delegate.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual std::optional<bool> textViewShouldBeginEditing(TextView& view) { (void)view; return std::nullopt; }
    virtual void textViewDidBeginEditing(TextView& view) { (void)view; }
    virtual std::optional<bool> textViewShouldEndEditing(TextView& view) { (void)view; return std::nullopt; }
    virtual void textViewDidEndEditing(TextView& view) { (void)view; }
    virtual std::optional<bool> shouldChangeTextInRange(TextView& view, TextRange range, const std::string& text) {
        (void)view, (void)range, (void)text;
        return std::nullopt;
    }
    virtual void textViewDidChange(TextView& view) { (void)view; }
};

// Several lines of text, wrapped to the width inside the container insets; editable ones take
// the focus on a tap and the keyboard's text at the end (a return is a new line). The content
// size is the height the text needs; the view shows its top (it does not scroll by itself).
class TextView : public View {
public:
    explicit TextView(const Rect& frame = {});

    const std::string& text() const { return text_; }
    // Tells the delegate nothing.
    void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(const EdgeInsets& inset);
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The size of the text with its insets at the present width.
    Size contentSize() const;

    void insertText(const std::string& text);
    void deleteBackward();

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    void touchesEnded(const Touches& touches, const Event* event) override;
    Size sizeThatFits(const Size& size) const override;
    void layoutSubviews() override;

protected:
    void didChangeFirstResponder() override;

private:
    void replaceEnd(TextRange range, const std::string& replacement, const std::string& result);
    void refresh();

    std::string text_;
    Font font_ = Font::systemFontOfSize(12);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Natural;
    bool editable_ = true;
    EdgeInsets inset_{8, 5, 8, 5};
    std::weak_ptr<TextViewDelegate> delegate_;
    std::shared_ptr<Label> label_;
};

}  // namespace pf::ui
