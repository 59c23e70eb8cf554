#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/text/Font.h"
#include "platform/graphics/text/ParagraphStyle.h"
#include "platform/ui/appearance/AppearanceTarget.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/TextRange.h"

namespace pf::ui {

class Label;
class TextField;

// Optional answers of a text field's delegate; none keeps the default (yes).
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual std::optional<bool> textFieldShouldBeginEditing(TextField& field) { (void)field; return std::nullopt; }
    virtual void textFieldDidBeginEditing(TextField& field) { (void)field; }
    virtual std::optional<bool> textFieldShouldEndEditing(TextField& field) { (void)field; return std::nullopt; }
    virtual void textFieldDidEndEditing(TextField& field) { (void)field; }
    virtual std::optional<bool> shouldChangeCharacters(TextField& field, TextRange range, const std::string& replacement) {
        (void)field, (void)range, (void)replacement;
        return std::nullopt;
    }
    virtual std::optional<bool> textFieldShouldClear(TextField& field) { (void)field; return std::nullopt; }
    virtual std::optional<bool> textFieldShouldReturn(TextField& field) { (void)field; return std::nullopt; }
};

// One line of editable text. A tap makes it first responder (editing); typing reaches it as
// insertText / deleteBackward at the end of the text (the keyboard of tests and the host), "\n"
// being the return key. Each change asks the delegate first and then sends editing-changed;
// editing sends editing-did-begin and -end, the return key editing-did-end-on-exit.
class TextField : public Control, public AppearanceTarget {
public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };
    // What the keyboard's return key reads; it sends the same either way.
    enum class ReturnKeyType { Default, Next, Done };
    static constexpr double kClearButtonSize = 19;

    explicit TextField(const Rect& frame = {});

    const std::string& text() const { return text_; }
    // Sends nothing and asks no one: only typing does.
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    // The appearance's text colour (text fields in search bars), unless the field has its own.
    void applyAppearance(const AppearanceValues& values) override;
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style);
    ViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(ViewMode mode);
    // A view at the field's left edge (an inset, an icon), shown as the mode says; the text starts
    // after it.
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    ViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(ViewMode mode);
    bool isLeftViewShown() const;
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isEditing() const { return isFirstResponder(); }

    // The keyboard.
    void insertText(const std::string& text);
    void deleteBackward();

    // Where the text and the clear button lie.
    virtual Rect textRectForBounds(const Rect& bounds) const;
    Rect clearButtonRectForBounds(const Rect& bounds) const;
    Rect leftViewRectForBounds(const Rect& bounds) const;
    bool isClearButtonShown() const;

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    Size sizeThatFits(const Size& size) const override;
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;

protected:
    void didChangeFirstResponder() override;

private:
    bool shows(ViewMode mode) const;
    bool asks(std::optional<bool> (TextFieldDelegate::*question)(TextField&));
    void replaceEnd(TextRange range, const std::string& replacement, const std::string& result);
    void refresh();

    std::string text_;
    std::string placeholder_;
    Font font_ = Font::systemFontOfSize(17);
    Color textColor_ = Color::blackColor();
    bool ownTextColor_ = false;
    TextAlignment alignment_ = TextAlignment::Natural;
    BorderStyle borderStyle_ = BorderStyle::None;
    ViewMode clearButtonMode_ = ViewMode::Never;
    bool clearsOnBeginEditing_ = false;
    bool secure_ = false;
    std::weak_ptr<TextFieldDelegate> delegate_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<View> leftView_;
    ViewMode leftViewMode_ = ViewMode::Never;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
};

}  // namespace pf::ui
