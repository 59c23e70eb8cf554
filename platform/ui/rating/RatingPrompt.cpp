/*
 * Counts launches, returns to the foreground and significant events, and puts up the rating alert
 * when one of them finds the schedule due. Each event is recorded first; promptIfDue then checks
 * and defers the alert to the main queue, where the schedule is asked again. The alert's buttons
 * lead back to the schedule, which stores the answer. Deferred work and button handlers reach the
 * prompt through a weak reference to self_, so they do nothing once it is gone.
 */
#include "platform/ui/rating/RatingPrompt.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/view/Window.h"

namespace pf::ui {

RatingPrompt& RatingPrompt::sharedInstance() {
    static RatingPrompt prompt;
    return prompt;
}

RatingPrompt::RatingPrompt() = default;

RatingPrompt::~RatingPrompt() = default;

void RatingPrompt::setDaysUntilPrompt(double days) {
    // Like the setters below, this changes one field in a copy of the current rules and writes it
    // back, so rules set earlier are kept.
    RatingPromptSchedule::Rules rules = schedule_.rules();
    rules.daysUntilPrompt = days;
    schedule_.setRules(rules);
}

void RatingPrompt::setUsesUntilPrompt(int uses) {
    RatingPromptSchedule::Rules rules = schedule_.rules();
    rules.usesUntilPrompt = uses;
    schedule_.setRules(rules);
}

void RatingPrompt::setSignificantEventsUntilPrompt(int events) {
    RatingPromptSchedule::Rules rules = schedule_.rules();
    rules.significantEventsUntilPrompt = events;
    schedule_.setRules(rules);
}

void RatingPrompt::setTimeBeforeReminding(double days) {
    RatingPromptSchedule::Rules rules = schedule_.rules();
    rules.daysBeforeReminding = days;
    schedule_.setRules(rules);
}

void RatingPrompt::setDebug(bool debug) {
    RatingPromptSchedule::Rules rules = schedule_.rules();
    rules.debug = debug;
    schedule_.setRules(rules);
}

void RatingPrompt::appLaunched(bool canPromptForRating) {
    // Recorded before the check and even when prompting is not allowed, so this launch counts
    // itself: with usesUntilPrompt at 20 and 19 uses stored, the count becomes 20 and the use rule
    // is met.
    schedule_.recordUse();
    promptIfDue(canPromptForRating);
}

void RatingPrompt::appEnteredForeground(bool canPromptForRating) {
    schedule_.recordUse();
    promptIfDue(canPromptForRating);
}

void RatingPrompt::userDidSignificantEvent(bool canPromptForRating) {
    schedule_.recordSignificantEvent();
    promptIfDue(canPromptForRating);
}

void RatingPrompt::promptIfDue(bool canPrompt) {
    if (!canPrompt || !schedule_.isDue() || isShowingPrompt()) return;
    // Launches and returns to the foreground come before the screens are in place.
    std::weak_ptr<RatingPrompt*> alive = self_;
    DispatchQueue::main().async([alive] {
        const std::shared_ptr<RatingPrompt*> prompt = alive.lock();
        if (!prompt) return;
        RatingPrompt& self = **prompt;
        // Several events in one turn can each post this block. The first to show its alert makes
        // the later ones stop here, and an answer stored in the meantime is respected too.
        if (self.schedule_.isDue() && !self.isShowingPrompt()) self.showPrompt();
    });
}

ViewController* RatingPrompt::topmostController() {
    const std::shared_ptr<Window> window = Application::shared().keyWindow();
    // Follows the chain of presentations to its end, so the alert goes over any screen already
    // presented instead of being asked of a controller that is busy presenting.
    ViewController* top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

bool RatingPrompt::showPrompt() {
    if (isShowingPrompt()) {
        Log::write("rating prompt: already showing");
        return false;
    }
    ViewController* presenter = topmostController();
    if (!presenter) {
        Log::write("rating prompt: no window to show it on");
        return false;
    }
    auto alert = std::make_shared<AlertController>(title_, message_, AlertController::Style::Alert);
    std::weak_ptr<RatingPrompt*> alive = self_;
    // Wraps an action in a handler that runs it only while the prompt exists. The action is a
    // plain function pointer, so the lambdas passed in cannot capture anything and get the prompt
    // as their argument.
    const auto answer = [alive](void (*act)(RatingPrompt&)) {
        return [alive, act](AlertAction&) {
            if (const std::shared_ptr<RatingPrompt*> prompt = alive.lock()) act(**prompt);
        };
    };
    alert->addAction(std::make_shared<AlertAction>(rate_, AlertAction::Style::Default,
                                                   answer([](RatingPrompt& p) { p.rateApp(); })));
    alert->addAction(std::make_shared<AlertAction>(later_, AlertAction::Style::Default,
                                                   answer([](RatingPrompt& p) { p.schedule_.remindLater(); })));
    alert->addAction(std::make_shared<AlertAction>(cancel_, AlertAction::Style::Cancel,
                                                   answer([](RatingPrompt& p) { p.schedule_.declined(); })));
    presenter->presentViewController(alert, true);
    if (alert->presentingViewController() == nullptr) return false;  // refused, and logged, by the presenter
    // Remembered only after the presentation was accepted, and weakly, so the prompt does not keep
    // a closed alert alive.
    alert_ = alert;
    return true;
}

bool RatingPrompt::isShowingPrompt() const {
    const std::shared_ptr<AlertController> alert = alert_.lock();
    // Both tests are needed: someone else may still hold the alert after it was dismissed, and
    // then only the missing presenter shows that it is gone.
    return alert && alert->presentingViewController() != nullptr;
}

std::shared_ptr<AlertController> RatingPrompt::alert() const { return isShowingPrompt() ? alert_.lock() : nullptr; }

void RatingPrompt::rateApp() {
    // Stored before the page is looked up, so the answer counts even when no identifier is set and
    // nothing opens.
    schedule_.rated();
    const std::optional<URL> page = reviewURL();
    if (!page) {
        Log::write("rating prompt: no application identifier, so no review page to open");
        return;
    }
    Application::shared().openURL(*page);
}

std::optional<URL> RatingPrompt::reviewURL() const {
    if (appId_.empty()) return std::nullopt;
    return URL::parse(format(kReviewURLFormat, URL::percentEncode(appId_)));
}

}  // namespace pf::ui
