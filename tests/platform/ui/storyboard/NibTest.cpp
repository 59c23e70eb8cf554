/*
 * Checks how nib recipes become object trees: the registered builder function runs afresh for each
 * instantiation, outlets are connected inside it, and the objects are awoken afterwards. One
 * shared recipe feeds both whole-nib instantiation and the per-call cell factories. The view it
 * makes writes what it found on waking into its own list, so a test can read back both the order
 * of the steps and the number of awakenings.
 */
#include "platform/ui/storyboard/Nib.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Rect;
using pf::ui::Label;
using pf::ui::Nib;
using pf::ui::NibBuilder;
using pf::ui::Responder;
using pf::ui::View;

// A view whose awakeFromNib reads an outlet, to show outlets are connected first.
class DayItem : public View {
public:
    DayItem() : View(Rect{0, 0, 60, 80}) {}
    void awakeFromNib() override {
        // Each waking adds one entry, so comparing the whole list also proves that the view was
        // not awoken twice.
        awoken.push_back(title ? "item with title" : "item without title");
        if (title) title->setText("Mon");
    }
    std::shared_ptr<Label> title;
    std::vector<std::string> awoken;
};

class Owner : public Responder {
public:
    std::shared_ptr<Label> caption;
};

void registerDayItem() {
    Nib::registerNib("TestDayItem", [](NibBuilder& b) {
        auto item = b.topLevel(b.make<DayItem>());
        auto title = b.make<Label>(Rect{0, 0, 60, 20});
        item->addSubview(title);
        item->title = title;
        // The same recipe runs for callers that pass no owner, such as instantiate and factory
        // below, so the owner is tested before its outlet is set.
        if (auto* owner = b.owner<Owner>()) owner->caption = title;
        // A second top-level object of another type, so the result has two entries and the typed
        // calls have to come back with the DayItem.
        b.topLevel(b.make<View>(Rect{0, 0, 10, 10}));
    });
}

TEST(NibTest, BuildsNewTopLevelObjectsEachTimeAndAwakesThemOnceConnected) {
    testsupport::TestEnvironment env;
    registerDayItem();
    const std::shared_ptr<Nib> nib = Nib::nibWithNibName("TestDayItem");
    ASSERT_NE(nib, nullptr);
    EXPECT_TRUE(Nib::exists("TestDayItem"));

    Owner owner;
    const auto objects = nib->instantiateWithOwner(&owner);
    ASSERT_EQ(objects.size(), 2u);
    auto item = std::dynamic_pointer_cast<DayItem>(objects[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->awoken, std::vector<std::string>{"item with title"});
    EXPECT_EQ(item->title->text(), "Mon");
    EXPECT_EQ(owner.caption, item->title);

    const auto again = nib->instantiate<DayItem>();
    ASSERT_NE(again, nullptr);
    // The first item is still held here, so a different pointer means a new object and not a
    // reused address.
    EXPECT_NE(again, item);
    EXPECT_EQ(again->awoken.size(), 1u);
}

TEST(NibTest, CellFactoriesMakeANewAwokenObjectPerCall) {
    testsupport::TestEnvironment env;
    registerDayItem();
    const auto fromNib = Nib::nibWithNibName("TestDayItem")->factory<DayItem>();
    const auto first = fromNib("dayCell");
    const auto second = fromNib("dayCell");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->awoken, std::vector<std::string>{"item with title"});

    const auto prototype = Nib::prototype<DayItem>([](NibBuilder& b) {
        auto item = b.make<DayItem>();
        item->title = b.make<Label>();
        return item;
    });
    const auto cell = prototype("hourCell");
    EXPECT_EQ(cell->awoken, std::vector<std::string>{"item with title"});
    EXPECT_EQ(cell->title->text(), "Mon");
}

TEST(NibTest, ObjectsMadeOutsideTheBuilderAreAwokenOnceToo) {
    testsupport::TestEnvironment env;
    Nib::registerNib("TestPlainItem", [](NibBuilder& b) {
        auto item = b.topLevel(std::make_shared<DayItem>());
        // The builder hears of the same view twice, as a top-level object and as an adopted one,
        // yet the list must hold a single entry.
        b.adopt(item);
    });
    const auto fromNib = Nib::nibWithNibName("TestPlainItem")->instantiate<DayItem>();
    ASSERT_TRUE(fromNib);
    EXPECT_EQ(fromNib->awoken, std::vector<std::string>{"item without title"});

    const auto prototype = Nib::prototype<DayItem>([](NibBuilder&) { return std::make_shared<DayItem>(); });
    EXPECT_EQ(prototype("dayCell")->awoken, std::vector<std::string>{"item without title"});
}

TEST(NibTest, AnUnknownNameIsNothing) {
    testsupport::TestEnvironment env;
    EXPECT_EQ(Nib::nibWithNibName("NoSuchNib"), nullptr);
    EXPECT_FALSE(Nib::exists("NoSuchNib"));
}

}  // namespace
