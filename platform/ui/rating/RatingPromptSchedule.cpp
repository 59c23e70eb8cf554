/*
 * Keeps the counts, dates and answers behind the rating prompt in the user defaults and judges
 * from them whether it is due. Only the rules live in the object, so queries read the stored
 * values afresh and instances share them. Recording feeds the counts, and isDue tests the
 * conditions in turn, stopping at the first that fails.
 */
#include "platform/ui/rating/RatingPromptSchedule.h"

#include "platform/foundation/UserDefaults.h"

namespace pf::ui {

RatingPromptSchedule::RatingPromptSchedule() = default;

RatingPromptSchedule::RatingPromptSchedule(Rules rules) : rules_(rules) {}

UserDefaults& RatingPromptSchedule::defaults() { return UserDefaults::standardUserDefaults(); }

void RatingPromptSchedule::recordUse() {
    // Written only while missing, so later uses do not restart the wait.
    if (!firstUseDate()) defaults().setObject(Value(Date::now()), kFirstUseDateKey);
    defaults().setInteger(useCount() + 1, kUseCountKey);
}

void RatingPromptSchedule::recordSignificantEvent() {
    // An event may arrive before any recorded use, and then it starts the clock itself.
    if (!firstUseDate()) defaults().setObject(Value(Date::now()), kFirstUseDateKey);
    defaults().setInteger(significantEventCount() + 1, kSignificantEventCountKey);
}

bool RatingPromptSchedule::isDue() const {
    // Tested first, so debug overrides even a stored rating or refusal.
    if (rules_.debug) return true;
    if (hasRated() || hasDeclined()) return false;
    const std::optional<Date> firstUse = firstUseDate();
    if (!firstUse || daysSince(*firstUse) < rules_.daysUntilPrompt) return false;
    if (useCount() < rules_.usesUntilPrompt) return false;
    if (rules_.significantEventsUntilPrompt >= 0 && significantEventCount() < rules_.significantEventsUntilPrompt) {
        return false;
    }
    const std::optional<Date> reminder = reminderRequestDate();
    // With a one-day wait, a reminder asked for 43200 seconds ago gives 0.5 and is not due; at
    // 86400 seconds it is.
    return !reminder || daysSince(*reminder) >= rules_.daysBeforeReminding;
}

void RatingPromptSchedule::remindLater() { defaults().setObject(Value(Date::now()), kReminderRequestDateKey); }

void RatingPromptSchedule::rated() { defaults().setBool(true, kRatedKey); }

void RatingPromptSchedule::declined() { defaults().setBool(true, kDeclinedKey); }

std::optional<Date> RatingPromptSchedule::firstUseDate() const { return dateForKey(kFirstUseDateKey); }

std::int64_t RatingPromptSchedule::useCount() const { return defaults().integerForKey(kUseCountKey); }

std::int64_t RatingPromptSchedule::significantEventCount() const {
    return defaults().integerForKey(kSignificantEventCountKey);
}

std::optional<Date> RatingPromptSchedule::reminderRequestDate() const { return dateForKey(kReminderRequestDateKey); }

bool RatingPromptSchedule::hasRated() const { return defaults().boolForKey(kRatedKey); }

bool RatingPromptSchedule::hasDeclined() const { return defaults().boolForKey(kDeclinedKey); }

std::optional<Date> RatingPromptSchedule::dateForKey(const char* key) {
    return defaults().objectForKey(key).dateValue();
}

// Fractions are kept, so waits are not rounded to calendar days. A clock set back before the date
// gives a negative result, which is below any positive wait.
double RatingPromptSchedule::daysSince(Date date) { return Date::now().timeIntervalSinceDate(date) / kSecondsPerDay; }

}  // namespace pf::ui
