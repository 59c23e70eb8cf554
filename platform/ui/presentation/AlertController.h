#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controller/ViewController.h"
#include "platform/ui/presentation/AlertAction.h"

namespace pf::ui {

class Label;

// An alert (a box in the middle of the dimmed screen) or an action sheet (a list at the bottom)
// with a title, a message and its actions. Pressing an action dismisses the alert; the action's
// handler runs once, after the dismissal has finished. Further presses while it goes are
// ignored.
class AlertController : public ViewController {
public:
    enum class Style { ActionSheet, Alert };

    AlertController(std::string title, std::string message, Style style = Style::Alert);

    const std::string& alertTitle() const { return alertTitle_; }
    const std::string& message() const { return message_; }
    Style preferredStyle() const { return style_; }
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    void addAction(std::shared_ptr<AlertAction> action);
    std::shared_ptr<AlertAction> actionWithTitle(const std::string& title) const;
    // The titles in the order shown.
    std::vector<std::string> actionTitles() const;

    // The user pressing `action`; answers false when it is not this alert's, disabled, or the
    // alert is already going.
    bool pressAction(const AlertAction& action);

    void loadView() override;
    void layoutContainedViews() override;

private:
    std::vector<std::shared_ptr<AlertAction>> shownOrder() const;
    void buildBox();

    std::string alertTitle_;
    std::string message_;
    Style style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    bool pressed_ = false;
    std::shared_ptr<View> box_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<View>> buttons_;
};

}  // namespace pf::ui
