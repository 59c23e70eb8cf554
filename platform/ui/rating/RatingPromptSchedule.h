#pragma once

#include <cstdint>
#include <optional>

#include "platform/foundation/Date.h"

namespace pf {
class UserDefaults;
}

namespace pf::ui {

// When the rating prompt is due: the application has been used for long enough (days since the
// first use, uses, significant events), the user has neither rated nor declined, and a reminder
// asked for has waited its time. Counts and dates are kept in the standard user defaults of the
// current sandbox, so they outlive the process; times come from the environment's clock. Main
// thread only.
class RatingPromptSchedule {
public:
    // Keys in the defaults suite.
    static constexpr const char* kFirstUseDateKey = "RatingPromptFirstUseDate";
    static constexpr const char* kUseCountKey = "RatingPromptUseCount";
    static constexpr const char* kSignificantEventCountKey = "RatingPromptSignificantEventCount";
    static constexpr const char* kReminderRequestDateKey = "RatingPromptReminderRequestDate";
    static constexpr const char* kRatedKey = "RatingPromptRated";
    static constexpr const char* kDeclinedKey = "RatingPromptDeclined";
    static constexpr double kSecondsPerDay = 86400;

    struct Rules {
        double daysUntilPrompt = 30;
        int usesUntilPrompt = 20;
        // A negative count leaves events out of the rule.
        int significantEventsUntilPrompt = -1;
        double daysBeforeReminding = 1;
        // Due whenever asked, whatever the counts say: for trying the prompt out.
        bool debug = false;
    };

    RatingPromptSchedule();
    explicit RatingPromptSchedule(Rules rules);

    const Rules& rules() const { return rules_; }
    void setRules(const Rules& rules) { rules_ = rules; }

    // A launch or a return to the foreground; the first one starts the clock.
    void recordUse();
    void recordSignificantEvent();
    bool isDue() const;

    // What the user answered.
    void remindLater();
    void rated();
    void declined();

    std::optional<Date> firstUseDate() const;
    std::int64_t useCount() const;
    std::int64_t significantEventCount() const;
    std::optional<Date> reminderRequestDate() const;
    bool hasRated() const;
    bool hasDeclined() const;

private:
    static UserDefaults& defaults();
    static std::optional<Date> dateForKey(const char* key);
    static double daysSince(Date date);

    Rules rules_;
};

}  // namespace pf::ui
