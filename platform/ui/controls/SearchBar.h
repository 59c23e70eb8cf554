#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/TextRange.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

class Button;
class SearchBar;
class TextField;

// Questions (none: yes) and notices of a search bar's delegate.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual std::optional<bool> searchBarShouldBeginEditing(SearchBar& bar) { (void)bar; return std::nullopt; }
    virtual void textDidBeginEditing(SearchBar& bar) { (void)bar; }
    virtual std::optional<bool> searchBarShouldEndEditing(SearchBar& bar) { (void)bar; return std::nullopt; }
    virtual void textDidEndEditing(SearchBar& bar) { (void)bar; }
    virtual void textDidChange(SearchBar& bar, const std::string& text) { (void)bar, (void)text; }
    virtual std::optional<bool> shouldChangeTextInRange(SearchBar& bar, TextRange range, const std::string& text) {
        (void)bar, (void)range, (void)text;
        return std::nullopt;
    }
    virtual void searchButtonClicked(SearchBar& bar) { (void)bar; }
    virtual void cancelButtonClicked(SearchBar& bar) { (void)bar; }
};

// A bar holding a rounded search field and, when asked, a cancel button. Its focus is its field's:
// it becomes first responder by making the field first responder. The field's editing reaches the
// delegate as the bar's; the return key is the search button.
class SearchBar : public View {
public:
    static constexpr double kHeight = 56;
    static constexpr double kFieldHeight = 36;
    static constexpr double kMargin = 8;

    explicit SearchBar(const Rect& frame = {});
    ~SearchBar() override;

    std::string text() const;
    // Tells the delegate nothing.
    void setText(const std::string& text);
    std::string placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows, bool animated = false);
    // Behind the field; none is the platform's grey.
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(const std::optional<Color>& color);
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::weak_ptr<SearchBarDelegate>& delegate() const { return delegate_; }

    TextField& searchField() const { return *field_; }
    Button& cancelButton() const { return *cancel_; }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // The bar counts as focused while its field is.
    bool isEditing() const;

    Size sizeThatFits(const Size& size) const override { return Size{size.width, kHeight}; }
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;

private:
    class FieldDelegate;

    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    std::optional<Color> barTint_;
    bool showsCancelButton_ = false;
};

}  // namespace pf::ui
