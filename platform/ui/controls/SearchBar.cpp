/*
 * Wraps a text field and a cancel button in one view and passes their events to a single delegate.
 * Editing questions and notices go through FieldDelegate, while text changes and cancel taps
 * arrive through control targets set in the constructor. Both routes lock the weak delegate when
 * the event happens, so it may be set later or disappear. The text and placeholder live in the
 * field alone.
 */
#include "platform/ui/controls/SearchBar.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"

namespace pf::ui {
namespace {

const Color kBarGrey = Color::colorWithWhite(0.79);

}  // namespace

// Hands the field's editing to the bar's delegate, as the bar's.
class SearchBar::FieldDelegate : public TextFieldDelegate {
public:
    explicit FieldDelegate(SearchBar& bar) : bar_(bar) {}

    std::optional<bool> textFieldShouldBeginEditing(TextField&) override {
        const auto d = bar_.delegate_.lock();
        // With no delegate the question stays unanswered, the same nullopt a delegate gives by
        // default.
        return d ? d->searchBarShouldBeginEditing(bar_) : std::nullopt;
    }
    void textFieldDidBeginEditing(TextField&) override {
        if (const auto d = bar_.delegate_.lock()) d->textDidBeginEditing(bar_);
    }
    std::optional<bool> textFieldShouldEndEditing(TextField&) override {
        const auto d = bar_.delegate_.lock();
        return d ? d->searchBarShouldEndEditing(bar_) : std::nullopt;
    }
    void textFieldDidEndEditing(TextField&) override {
        if (const auto d = bar_.delegate_.lock()) d->textDidEndEditing(bar_);
    }
    std::optional<bool> shouldChangeCharacters(TextField&, TextRange range, const std::string& text) override {
        const auto d = bar_.delegate_.lock();
        return d ? d->shouldChangeTextInRange(bar_, range, text) : std::nullopt;
    }
    std::optional<bool> textFieldShouldReturn(TextField&) override {
        if (const auto d = bar_.delegate_.lock()) d->searchButtonClicked(bar_);
        // The answer is no even without a delegate: the return key counts as the search button and
        // is not left to the field.
        return false;
    }

private:
    SearchBar& bar_;
};

SearchBar::SearchBar(const Rect& frame)
    : View(frame),
      field_(std::make_shared<TextField>()),
      cancel_(Button::buttonWithType(Button::Type::System)),
      fieldDelegate_(std::make_shared<FieldDelegate>(*this)) {
    field_->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field_->setClearButtonMode(TextField::ViewMode::WhileEditing);
    field_->setDelegate(fieldDelegate_);
    field_->addTarget(Control::EditingChanged, [this](Control&, const Event*) {
        if (const auto d = delegate_.lock()) d->textDidChange(*this, field_->text());
    });
    cancel_->setTitle("Cancel");
    cancel_->setHidden(true);
    cancel_->addTarget(Control::TouchUpInside, [this](Control&, const Event*) {
        if (const auto d = delegate_.lock()) d->cancelButtonClicked(*this);
    });
    addSubview(field_);
    addSubview(cancel_);
}

// The field is shared and may outlive the bar; detaching keeps FieldDelegate's reference from
// being used after the bar is gone.
SearchBar::~SearchBar() { field_->setDelegate({}); }

std::string SearchBar::text() const { return field_->text(); }
void SearchBar::setText(const std::string& text) { field_->setText(text); }
std::string SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(const std::string& placeholder) { field_->setPlaceholder(placeholder); }

void SearchBar::setShowsCancelButton(bool shows, bool) {
    showsCancelButton_ = shows;
    cancel_->setHidden(!shows);
    // The field gives up or takes back the button's room, which layoutSubviews works out.
    setNeedsLayout();
}

void SearchBar::setBarTintColor(const std::optional<Color>& color) {
    barTint_ = color;
    setNeedsDisplay();
}

bool SearchBar::becomeFirstResponder() { return field_->becomeFirstResponder(); }
bool SearchBar::resignFirstResponder() { return field_->resignFirstResponder(); }
bool SearchBar::isEditing() const { return field_->isEditing(); }

void SearchBar::layoutSubviews() {
    const Rect b = bounds();
    // The right edge still free, moving leftwards. In a bar 320 wide and 56 high with a button 50
    // wide, the button spans 262 to 312, right drops to 254 and the field spans 8 to 254; without
    // the button the field runs to 312. Both sit at y 10.
    double right = b.x + b.width - kMargin;
    if (showsCancelButton_) {
        const Size size = cancel_->sizeThatFits({});
        cancel_->setFrame({right - size.width, b.y + (b.height - kFieldHeight) / 2, size.width, kFieldHeight});
        right -= size.width + kMargin;
    }
    // A bar too narrow for its margins and button gets a field of width 0, not a negative one.
    field_->setFrame({b.x + kMargin, b.y + (b.height - kFieldHeight) / 2, std::max(0.0, right - b.x - kMargin), kFieldHeight});
}

void SearchBar::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    context->setFillColor(barTint_.value_or(kBarGrey));
    context->fillRect(bounds());
}

}  // namespace pf::ui
