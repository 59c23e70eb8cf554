#pragma once

#include <memory>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/ui/rating/RatingPromptSchedule.h"

namespace pf::ui {

class AlertController;
class ViewController;

// Asks the user, once the application has been used for long enough, to rate it in the store:
// an alert over the key window's topmost screen with three answers — rate (the store's review
// page opens and the prompt never comes again), remind me later (it comes again after the remind
// interval) and no thanks (never again). The application tells it of launches, returns to the
// foreground and significant events; each counts as the schedule says, and when the application
// lets it prompt and it is due, the alert shows on the next turn of the main loop. Counts and
// answers live in the standard user defaults (see RatingPromptSchedule). Main thread only.
class RatingPrompt {
public:
    // The store's review page of an application; the identifier is percent-encoded into it. The
    // store application and the store's web site answer the same address here.
    static constexpr const char* kReviewURLFormat = "https://apps.store.example/app/id%@?action=write-review";

    // The application's prompt.
    static RatingPrompt& sharedInstance();
    RatingPrompt();
    ~RatingPrompt();
    RatingPrompt(const RatingPrompt&) = delete;
    RatingPrompt& operator=(const RatingPrompt&) = delete;

    const std::string& appId() const { return appId_; }
    void setAppId(std::string appId) { appId_ = std::move(appId); }
    void setDaysUntilPrompt(double days);
    void setUsesUntilPrompt(int uses);
    // A negative count leaves events out.
    void setSignificantEventsUntilPrompt(int events);
    void setTimeBeforeReminding(double days);
    bool opensStoreApp() const { return opensStoreApp_; }
    void setOpensStoreApp(bool opens) { opensStoreApp_ = opens; }
    // Due at every chance, for trying the prompt out.
    void setDebug(bool debug);

    const std::string& alertTitle() const { return title_; }
    void setAlertTitle(std::string title) { title_ = std::move(title); }
    const std::string& alertMessage() const { return message_; }
    void setAlertMessage(std::string message) { message_ = std::move(message); }
    const std::string& rateButtonTitle() const { return rate_; }
    void setRateButtonTitle(std::string title) { rate_ = std::move(title); }
    const std::string& laterButtonTitle() const { return later_; }
    void setLaterButtonTitle(std::string title) { later_ = std::move(title); }
    const std::string& cancelButtonTitle() const { return cancel_; }
    void setCancelButtonTitle(std::string title) { cancel_ = std::move(title); }

    void appLaunched(bool canPromptForRating);
    void appEnteredForeground(bool canPromptForRating);
    void userDidSignificantEvent(bool canPromptForRating);

    // Shows the alert now, due or not. Refused (false, logged) while it shows, or with no window
    // to show it on.
    bool showPrompt();
    bool isShowingPrompt() const;
    // The alert on screen; null when none.
    std::shared_ptr<AlertController> alert() const;

    // The rate answer: never prompts again and opens the review page.
    void rateApp();
    // None while no application identifier is set.
    std::optional<URL> reviewURL() const;

    const RatingPromptSchedule& schedule() const { return schedule_; }

private:
    void promptIfDue(bool canPrompt);
    static ViewController* topmostController();

    RatingPromptSchedule schedule_;
    std::string appId_;
    bool opensStoreApp_ = true;
    std::string title_ = "Rate the application";
    std::string message_ = "Do you like the application? A rating in the store helps a lot.";
    std::string rate_ = "Rate";
    std::string later_ = "Remind me later";
    std::string cancel_ = "No thanks";
    std::weak_ptr<AlertController> alert_;
    // Lets work posted to the main loop and alert handlers find out whether the prompt is still there.
    std::shared_ptr<RatingPrompt*> self_ = std::make_shared<RatingPrompt*>(this);
};

}  // namespace pf::ui
