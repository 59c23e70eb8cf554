/*
 * Checks what a share sheet hands to each activity and how it reports its end. Items are either
 * plain strings or a source that is asked for its text per activity, and the sheet gathers both
 * into one list. The second test presents a sheet from a root controller, finishes it with a pick
 * or a cancel, and advances the run loop to let the animations and the dismissal run out before
 * looking at the outcome.
 */
#include "platform/ui/sharing/ActivityViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/sharing/ActivityItemSource.h"
#include "platform/ui/sharing/ActivityType.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::RunLoop;
using pf::ui::ActivityType;
using pf::ui::ActivityViewController;
using pf::ui::SharedItem;

// Text alone for one service, text and link for the others, as share texts are made.
class ShareText : public pf::ui::ActivityItemSource {
public:
    SharedItem activityViewControllerPlaceholderItem(ActivityViewController&) override { return std::string{}; }
    std::optional<SharedItem> itemForActivityType(ActivityViewController&, const std::string& type) override {
        // Noted before the answer is chosen, so the list shows which activities reached the source
        // and in what order.
        asked.push_back(type);
        if (type == ActivityType::kPostToTwitter) return std::string("Sunny, 21 °C");
        return std::string("Sunny, 21 °C\nhttps://example.org/weather");
    }
    std::vector<std::string> asked;
};

// The result converts to true when writing failed, so callers expect false.
pf::Error galleryWrite(ActivityViewController& sheet) {
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    return gallery.write(sheet.view(), "ui-share-sheet", 2);
}

std::vector<std::string> texts(const std::vector<SharedItem>& items) {
    std::vector<std::string> out;
    // Throws if an item holds anything but a string, which fails the test rather than skipping the
    // item.
    for (const SharedItem& item : items) out.push_back(std::get<std::string>(item));
    return out;
}

TEST(ActivityViewControllerTest, SourcesAreAskedPerActivityAndExcludedActivitiesGetNothing) {
    testsupport::TestEnvironment env;
    auto source = std::make_shared<ShareText>();
    // The plain string goes unchanged to any activity not excluded, and the results keep this
    // order: string first, source second.
    auto sheet = std::make_shared<ActivityViewController>(std::vector<pf::ui::ActivityItem>{std::string("Berlin"), source});
    sheet->setExcludedActivityTypes({ActivityType::kAddToReadingList, ActivityType::kAssignToContact});

    EXPECT_EQ(texts(sheet->itemsForActivityType(ActivityType::kPostToTwitter)),
              (std::vector<std::string>{"Berlin", "Sunny, 21 °C"}));
    EXPECT_EQ(texts(sheet->itemsForActivityType(ActivityType::kMail)),
              (std::vector<std::string>{"Berlin", "Sunny, 21 °C\nhttps://example.org/weather"}));
    EXPECT_TRUE(sheet->itemsForActivityType(ActivityType::kAddToReadingList).empty());
    // The excluded activity is missing here: its list is empty because the sheet turned it away
    // before asking the source.
    EXPECT_EQ(source->asked, (std::vector<std::string>{ActivityType::kPostToTwitter, ActivityType::kMail}));
}

TEST(ActivityViewControllerTest, EndsOnceWithThePickedActivityOrACancelAfterItIsDismissed) {
    testsupport::TestEnvironment env;
    auto window = std::make_shared<pf::ui::Window>();
    auto root = std::make_shared<pf::ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();

    struct Outcome {
        std::optional<std::string> type;
        bool completed;
    };
    // One pass picks an activity and the other, with no value, cancels; both use the same root, so
    // each pass has to leave it presenting nothing.
    for (const std::optional<std::string>& picked : {std::optional<std::string>(ActivityType::kMessage), std::optional<std::string>()}) {
        auto sheet = std::make_shared<ActivityViewController>(std::vector<pf::ui::ActivityItem>{std::string("token 42")});
        sheet->setExcludedActivityTypes({ActivityType::kPostToFacebook});
        std::vector<Outcome> outcomes;
        sheet->setCompletionWithItemsHandler([&](const std::optional<std::string>& type, bool completed, const pf::Error&) {
            outcomes.push_back({type, completed});
        });
        root->presentViewController(sheet, true);
        RunLoop::main().advance(1);
        // The picture is written in the first pass only, after a second in which the sheet has
        // finished appearing.
        if (picked) {
            EXPECT_FALSE(galleryWrite(*sheet));
        }

        sheet->finishWithActivityType(ActivityType::kPostToFacebook);
        EXPECT_FALSE(sheet->isFinished()) << "an excluded activity cannot be picked";
        sheet->finishWithActivityType(picked);
        // The repeated call comes before the loop has run again, and must not lead to a second
        // report.
        sheet->finishWithActivityType(picked);
        RunLoop::main().advance(1);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].type, picked);
        // A pick reports completion along with its type; a cancel reports false and no type.
        EXPECT_EQ(outcomes[0].completed, picked.has_value());
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
}

}  // namespace
