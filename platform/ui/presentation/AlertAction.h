#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pf::ui {

// A button of an alert: a title, a style (the cancel one goes last, or left of a pair) and the
// handler that runs once the alert has gone.
class AlertAction {
public:
    enum class Style { Default, Cancel, Destructive };
    using Handler = std::function<void(AlertAction&)>;

    AlertAction(std::string title, Style style, Handler handler = {})
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

    const std::string& title() const { return title_; }
    Style style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Runs the handler, at most once.
    void runHandler();

private:
    std::string title_;
    Style style_;
    bool enabled_ = true;
    Handler handler_;
};

}  // namespace pf::ui
