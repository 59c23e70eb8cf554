/*
 * Tests when a rating prompt falls due, on a clock the tests move by hand. A schedule is given
 * rules, fed uses and events, then asked through isDue, which weighs them against the time at the
 * moment of asking. The counts and the first use date live in the shared user defaults, so the
 * test environment has to exist before the schedule, and a second schedule picks up where the
 * first stopped.
 */
#include "platform/ui/rating/RatingPromptSchedule.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::ui::RatingPromptSchedule;

constexpr double kDay = RatingPromptSchedule::kSecondsPerDay;

// The application's set-up: 5 days, 15 uses, no events, reminders after a day.
RatingPromptSchedule::Rules applicationRules() {
    RatingPromptSchedule::Rules rules;
    rules.daysUntilPrompt = 5;
    rules.usesUntilPrompt = 15;
    rules.significantEventsUntilPrompt = -1;
    rules.daysBeforeReminding = 1;
    return rules;
}

// `uses` uses, all but the last now and the last `days` later.
void useOver(RatingPromptSchedule& counted, testsupport::TestEnvironment& environment, int uses, double days) {
    // For 15 uses over 5 days, 14 fall at the start and the 15th after the clock has moved, so the
    // first use lies 5 days back when isDue is asked. With a single use nothing precedes the move,
    // and no time has passed since it.
    for (int i = 1; i < uses; ++i) counted.recordUse();
    environment.clock().advance(days * kDay);
    counted.recordUse();
}

class RatingPromptScheduleTest : public ::testing::Test {
protected:
    void use(int uses, double days) { useOver(schedule, environment, uses, days); }

    // Declared before the schedule, so it is built first and destroyed last.
    testsupport::TestEnvironment environment;
    RatingPromptSchedule schedule{applicationRules()};
};

TEST_F(RatingPromptScheduleTest, DueOnlyOnceBothTheUsesAndTheDaysAreReached) {
    struct Case {
        int uses;
        double days;
        bool due;
    };
    const Case cases[] = {{14, 5, false}, {15, 4.99, false}, {15, 5, true}, {40, 4.99, false}, {14, 30, false},
                          {16, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uses << " uses over " << c.days << " days");
        testsupport::TestEnvironment fresh;
        RatingPromptSchedule counted(applicationRules());
        useOver(counted, fresh, c.uses, c.days);
        EXPECT_EQ(counted.useCount(), c.uses);
        EXPECT_EQ(counted.isDue(), c.due);
    }
}

TEST_F(RatingPromptScheduleTest, TheCountsOutliveTheProcessInTheDefaults) {
    use(10, 2);
    RatingPromptSchedule again(applicationRules());
    EXPECT_EQ(again.useCount(), 10);
    ASSERT_TRUE(again.firstUseDate());
    EXPECT_DOUBLE_EQ(pf::Date::now().timeIntervalSinceDate(*again.firstUseDate()), 2 * kDay);
    // Saved by the main loop, a moment after the changes.
    pf::RunLoop::main().advance(pf::UserDefaults::kSaveDelay);
    // A separate object opened on the same file reads what was saved, not what the shared defaults
    // hold in memory.
    pf::UserDefaults file(pf::UserDefaults::standardUserDefaults().file());
    EXPECT_EQ(file.integerForKey(RatingPromptSchedule::kUseCountKey), 10);
}

TEST_F(RatingPromptScheduleTest, ARemindedPromptWaitsADayAndAnAnswerEndsIt) {
    use(15, 5);
    ASSERT_TRUE(schedule.isDue());
    schedule.remindLater();
    EXPECT_FALSE(schedule.isDue());
    // One second short of the day: the 16th use must not cut the wait. One more second makes
    // exactly a day, which is enough without a further use.
    environment.clock().advance(kDay - 1);
    schedule.recordUse();
    EXPECT_FALSE(schedule.isDue());
    environment.clock().advance(1);
    EXPECT_TRUE(schedule.isDue());

    schedule.declined();
    EXPECT_FALSE(schedule.isDue());
    environment.clock().advance(100 * kDay);
    EXPECT_FALSE(schedule.isDue());
}

TEST_F(RatingPromptScheduleTest, SignificantEventsCountOnlyWhenTheRulesAskForThem) {
    use(15, 5);
    RatingPromptSchedule::Rules rules = applicationRules();
    // Uses and days are already met, so the events alone decide: one is below 2, two reach it.
    rules.significantEventsUntilPrompt = 2;
    schedule.setRules(rules);
    schedule.recordSignificantEvent();
    EXPECT_FALSE(schedule.isDue());
    schedule.recordSignificantEvent();
    EXPECT_TRUE(schedule.isDue());

    schedule.rated();
    EXPECT_FALSE(schedule.isDue());
    // Debug overrides the answer: the prompt is due again although it was rated.
    rules.debug = true;
    schedule.setRules(rules);
    EXPECT_TRUE(schedule.isDue());
}

TEST_F(RatingPromptScheduleTest, AFirstUseDateOfTheWrongTypeStartsTheClockAgain) {
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value("yesterday"), RatingPromptSchedule::kFirstUseDateKey);
    schedule.recordUse();
    ASSERT_TRUE(schedule.firstUseDate());
    EXPECT_EQ(*schedule.firstUseDate(), pf::Date::now());
}

}  // namespace
