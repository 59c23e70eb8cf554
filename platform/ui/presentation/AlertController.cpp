/*
 * Shows a title, a message and action buttons as a centred box or a bottom sheet. buildBox creates
 * the labels and buttons in the order given by shownOrder, and is run again when an action is
 * added after loading. layoutContainedViews then measures the text, places the buttons side by
 * side or in rows and sizes the box around them. A tap ends in pressAction, which accepts one
 * press and leaves the handler to the completion of the dismissal.
 */
#include "platform/ui/presentation/AlertController.h"

#include <algorithm>

#include "platform/ui/controller/ControllerRootView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Screen.h"

namespace pf::ui {
namespace {

constexpr double kAlertWidth = 270;
constexpr double kButtonHeight = 44;
constexpr double kPadding = 16;
const Color kHairline = Color::colorWithWhite(0.8);
const Color kDestructive{1, 0.23, 0.19};

// Shared by the texts and the buttons; buttons set the line count back to one afterwards.
std::shared_ptr<Label> makeLabel(const std::string& text, const Font& font) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

AlertController::AlertController(std::string title, std::string message, Style style)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
    if (!action) return;
    actions_.push_back(std::move(action));
    // Before loading, the list alone is enough, since loadView builds the box from it.
    if (isViewLoaded()) buildBox();
}

std::shared_ptr<AlertAction> AlertController::actionWithTitle(const std::string& title) const {
    for (const auto& action : actions_) {
        if (action->title() == title) return action;
    }
    return nullptr;
}

std::vector<std::shared_ptr<AlertAction>> AlertController::shownOrder() const {
    // A copy is sorted, so actions() keeps the order of adding. Cancel, OK, Delete is shown as OK,
    // Delete, Cancel.
    std::vector<std::shared_ptr<AlertAction>> order = actions_;
    // The cancel action sits left of a pair and last in a list.
    std::stable_partition(order.begin(), order.end(),
                          [](const auto& a) { return a->style() != AlertAction::Style::Cancel; });
    // The partition has put the cancel action second, so OK, Cancel becomes Cancel, OK. An action
    // sheet keeps it last even with two actions.
    if (style_ == Style::Alert && order.size() == 2 && order[1]->style() == AlertAction::Style::Cancel) {
        std::swap(order[0], order[1]);
    }
    return order;
}

std::vector<std::string> AlertController::actionTitles() const {
    std::vector<std::string> titles;
    for (const auto& action : shownOrder()) titles.push_back(action->title());
    return titles;
}

bool AlertController::pressAction(const AlertAction& pressed) {
    // The enabled flag is read at the moment of the press. An accepted press is never reset, so an
    // alert takes one in its lifetime.
    if (pressed_ || !pressed.isEnabled()) return false;
    // Matched by identity, not by title, so an equal-looking action of another alert is rejected.
    const auto at = std::find_if(actions_.begin(), actions_.end(), [&](const auto& a) { return a.get() == &pressed; });
    if (at == actions_.end()) return false;
    // Set before the dismissal starts, so a press made during it is already refused.
    pressed_ = true;
    std::shared_ptr<AlertAction> action = *at;
    // The completion holds both the action and the alert, because the presenter may release the
    // alert before the handler has run.
    std::shared_ptr<ViewController> keep = shared_from_this();
    dismissViewController(true, [action, keep] { action->runHandler(); });
    return true;
}

void AlertController::loadView() {
    auto root = std::make_shared<ControllerRootView>(Screen::mainScreen().bounds(), *this);
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color{0, 0, 0, 0.4});
    setView(root);
    buildBox();
}

void AlertController::buildBox() {
    // The old box takes its labels, buttons and hairlines with it, so a rebuild starts empty.
    if (box_) box_->removeFromSuperview();
    box_ = std::make_shared<View>();
    box_->setBackgroundColor(Color::colorWithWhite(0.97));
    box_->layer().setCornerRadius(13);
    box_->setClipsToBounds(true);
    titleLabel_ = makeLabel(alertTitle_, Font::boldSystemFontOfSize(17));
    messageLabel_ = makeLabel(message_, Font::systemFontOfSize(13));
    box_->addSubview(titleLabel_);
    box_->addSubview(messageLabel_);
    buttons_.clear();
    for (const std::shared_ptr<AlertAction>& action : shownOrder()) {
        const bool cancel = action->style() == AlertAction::Style::Cancel;
        auto button = makeLabel(action->title(), cancel ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17));
        button->setNumberOfLines(1);
        button->setTextColor(action->style() == AlertAction::Style::Destructive ? kDestructive : view().tintColor());
        button->setAlpha(action->isEnabled() ? 1 : 0.4);
        button->setUserInteractionEnabled(true);
        std::weak_ptr<AlertAction> weak = action;
        // Weak references again avoid a cycle: the alert owns the view, which owns the button, its
        // recognizer and this closure.
        std::weak_ptr<ViewController> self = weak_from_this();
        button->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([self, weak](GestureRecognizer& tap) {
            // Other states of the gesture reach this closure too and must not count as a press.
            if (tap.state() != GestureRecognizer::Recognized) return;
            const auto alert = std::static_pointer_cast<AlertController>(self.lock());
            const auto pressed = weak.lock();
            if (alert && pressed) alert->pressAction(*pressed);
        }));
        box_->addSubview(button);
        buttons_.push_back(std::move(button));
    }
    view().addSubview(box_);
    view().setNeedsLayout();
}

void AlertController::layoutContainedViews() {
    const Rect b = view().bounds();
    // On a screen 320 wide an alert gets min(270, 288) = 270 and a sheet 320 - 16 = 304.
    const double width = style_ == Style::Alert ? std::min(kAlertWidth, b.width - 2 * kPadding) : b.width - 2 * 8;
    const double textWidth = width - 2 * kPadding;
    double y = kPadding + 4;
    for (Label* label : {titleLabel_.get(), messageLabel_.get()}) {
        // An empty text gets an empty frame and adds neither height nor gap.
        if (label->text().empty()) {
            label->setFrame({});
            continue;
        }
        const double height = label->sizeThatFits({textWidth, 1000}).height;
        label->setFrame({kPadding, y, textWidth, height});
        y += height + 4;
    }
    // The loop left a gap of 4 below the last text; this brings it to 16. With a title 20 tall and
    // a message 16 tall, y goes 20, 44, 64 and then 76.
    y += kPadding - 4;
    // A pair sits side by side while both titles fit their half; else it is stacked as a list,
    // with the cancel action last.
    const bool pair = style_ == Style::Alert && buttons_.size() == 2;
    // In a box 270 wide each half is 135, and a title may take up to 127 of it.
    const bool pairFits = pair && std::all_of(buttons_.begin(), buttons_.end(), [&](const auto& button) {
                              return button->sizeThatFits({1000, kButtonHeight}).width <= width / 2 - kPadding / 2;
                          });
    const bool sideBySide = pair && pairFits;
    // The buttons were built in pair order with cancel first, so stacking them has to reverse the
    // rows: index 0 goes to row 1 and index 1 to row 0.
    const bool cancelMovesLast = pair && !pairFits && shownOrder().front()->style() == AlertAction::Style::Cancel;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        View& button = *buttons_[i];
        if (sideBySide) {
            button.setFrame({i * width / 2, y, width / 2, kButtonHeight});
        } else {
            const std::size_t row = cancelMovesLast ? buttons_.size() - 1 - i : i;
            button.setFrame({0, y + static_cast<double>(row) * kButtonHeight, width, kButtonHeight});
        }
    }
    const double rows = sideBySide ? 1 : static_cast<double>(buttons_.size());
    // With y at 76, a pair side by side gives 120 and three stacked buttons give 208.
    const double height = y + rows * kButtonHeight;
    // Hairlines above each row of buttons and between a pair.
    std::vector<std::shared_ptr<View>> lines;
    // Each layout pass draws the lines anew, so those of the last pass are found by layer name.
    // They are collected first because removing them inside this loop would change the list being
    // walked.
    for (const auto& sub : box_->subviews()) {
        if (sub->layer().name() == "hairline") lines.push_back(sub);
    }
    for (const auto& line : lines) line->removeFromSuperview();
    const auto hairline = [this](const Rect& frame) {
        auto line = std::make_shared<View>(frame);
        line->setBackgroundColor(kHairline);
        line->layer().setName("hairline");
        box_->addSubview(line);
    };
    // The first line, at y itself, separates the text from the buttons.
    for (double row = 0; row < rows; ++row) hairline({0, y + row * kButtonHeight, width, 0.5});
    if (sideBySide) hairline({width / 2, y, 0.5, kButtonHeight});
    // An alert 120 tall on a screen 844 tall starts at 362. A sheet ends 8 above the bottom safe
    // area.
    const double top = style_ == Style::Alert ? (b.height - height) / 2 : b.height - height - 8 - view().safeAreaInsets().bottom;
    box_->setFrame({(b.width - width) / 2, top, width, height});
}

}  // namespace pf::ui
