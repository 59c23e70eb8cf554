/*
 * Tests a collection view controller through a small hourly strip, and the flow layout on its own.
 * Strip acts as data source and layout delegate: it supplies the count, the cells, the sizes and
 * the insets, and sets up its collection view in viewDidLoad. Asking the controller for its
 * collection view loads it, after which frames, visible items and cell reuse can be checked. The
 * second test calls the layout directly with plain sizes and needs no view.
 */
#include "platform/ui/collection/CollectionViewController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/foundation/Exception.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Color;
using pf::EdgeInsets;
using pf::Rect;
using pf::Size;
using pf::ui::CollectionView;
using pf::ui::CollectionViewCell;
using pf::ui::CollectionViewFlowLayout;
using pf::ui::IndexPath;

class HourCell : public CollectionViewCell {
public:
    explicit HourCell(std::string identifier) : CollectionViewCell(std::move(identifier)) {
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setTextColor(Color::whiteColor());
        contentView().addSubview(label);
    }
    void prepareForReuse() override {
        CollectionViewCell::prepareForReuse();
        // Counts reuses: a newly made cell stays at 0, and one taken back from the reuse pool goes
        // up by one.
        ++prepared;
    }
    void layoutSubviews() override {
        CollectionViewCell::layoutSubviews();
        // Runs after the base class has done its layout, so the label fills the content view at
        // its current size.
        label->setFrame(contentView().bounds());
    }
    std::shared_ptr<pf::ui::Label> label = std::make_shared<pf::ui::Label>();
    int prepared = 0;
};

// A strip of up to eight equal columns, one per hour, as wide as an eighth of the view.
class Strip : public pf::ui::CollectionViewController {
public:
    int hours = 12;

    Strip() : CollectionViewController(horizontal()) {}

    // Caps the strip at eight columns: 12 hours give 8 items, 3 hours give 3.
    int numberOfItemsInSection(CollectionView&, int) override { return std::min(hours, 8); }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view, const IndexPath& indexPath) override {
        auto cell = view.dequeueReusableCellWithReuseIdentifier("HourCell", indexPath);
        // The cast holds because viewDidLoad registers HourCell under this same identifier; the
        // two have to change together.
        auto& hour = static_cast<HourCell&>(*cell);
        hour.label->setText(std::to_string(indexPath.item() + 14));
        hour.contentView().setBackgroundColor(Color::colorWithHue(indexPath.item() / 8.0, 0.6, 0.7));
        return cell;
    }
    std::optional<Size> sizeForItemAtIndexPath(CollectionView& view, CollectionViewFlowLayout&, const IndexPath&) override {
        // Rounding keeps columns on whole points: 375 * 0.125 = 46.875 becomes 47. Eight columns
        // then take 376, one more than the view's width, and the last one still counts as visible.
        return Size{std::round(view.bounds().width * 0.125), view.bounds().height};
    }
    std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView&, CollectionViewFlowLayout&, int) override {
        return EdgeInsets{};
    }

protected:
    void viewDidLoad() override {
        // Must come before the first dequeue, because asking for an identifier that was not
        // registered throws pf::Exception.
        collectionView().registerClass<HourCell>("HourCell");
        collectionView().setBackgroundColor(Color::colorWithWhite(0.2));
        collectionView().setScrollEnabled(false);
        collectionView().setFrame({0, 0, 375, 80});
    }

private:
    // Static because its result is an argument to the base constructor, which runs before any
    // member of Strip exists.
    static std::shared_ptr<CollectionViewFlowLayout> horizontal() {
        auto layout = std::make_shared<CollectionViewFlowLayout>();
        layout->setScrollDirection(CollectionViewFlowLayout::ScrollDirection::Horizontal);
        // With both spacings at zero the columns touch, so item 7 starts at exactly 7 * 47 = 329.
        layout->setMinimumInteritemSpacing(0);
        layout->setMinimumLineSpacing(0);
        return layout;
    }
};

TEST(CollectionViewControllerTest, AStripShowsEightColumnsOfTheRoundedEighthAndReusesCells) {
    testsupport::TestEnvironment environment;
    Strip strip;
    EXPECT_FALSE(strip.isViewLoaded());
    CollectionView& view = strip.collectionView();
    EXPECT_EQ(view.numberOfSections(), 1);
    EXPECT_EQ(view.numberOfItemsInSection(0), 8);
    EXPECT_EQ(view.frameForItemAtIndexPath({0, 0}), (Rect{0, 0, 47, 80}));
    EXPECT_EQ(view.frameForItemAtIndexPath({0, 7}), (Rect{7 * 47, 0, 47, 80}));
    EXPECT_EQ(view.indexPathsForVisibleItems().size(), 8u);
    EXPECT_FALSE(view.isScrollEnabled());
    pf::ui::testing::Gallery(VELTRANO_GALLERY).write(view, "collection-hour-strip", 2);

    // The new count takes effect with reloadData, which asks the data source again.
    strip.hours = 3;
    view.reloadData();
    EXPECT_EQ(view.indexPathsForVisibleItems().size(), 3u);
    int prepared = 0;
    for (int i = 0; i < 3; ++i) prepared += static_cast<HourCell&>(*view.cellForItemAtIndexPath({0, i})).prepared;
    // Three cells with one reuse each add up to 3, so the reload took cells from the pool instead
    // of making new ones.
    EXPECT_EQ(prepared, 3);
    EXPECT_EQ(view.cellForItemAtIndexPath({0, 5}), nullptr);
    EXPECT_THROW(view.dequeueReusableCellWithReuseIdentifier("Unknown", {0, 0}), pf::Exception);
}

TEST(CollectionViewControllerTest, AVerticalFlowWrapsItemsIntoLinesInsideTheInsets) {
    CollectionViewFlowLayout layout;
    layout.setMinimumInteritemSpacing(10);
    layout.setMinimumLineSpacing(5);
    // Three items fill a line exactly: 3 * 100 + 2 * 10 = 320. Seven items therefore make lines of
    // 3, 3 and 1, whose tops are 8, then 8 + 50 + 5 = 63, then 118.
    CollectionViewFlowLayout::Section section{std::vector<Size>(7, Size{100, 50}), EdgeInsets{8, 0, 12, 0}, 10, 5};
    Size content;
    const auto frames = layout.layout({section, section}, {320, 480}, content);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][2], (Rect{220, 8, 100, 50}));
    EXPECT_EQ(frames[0][3], (Rect{0, 63, 100, 50}));
    EXPECT_EQ(frames[0][6], (Rect{0, 118, 100, 50}));
    // Top inset, three lines, two gaps and bottom inset give 180. The second section's first item
    // is thus at 188 and the content is 360 high, as frames are measured from the top of the whole
    // content and not of their section.
    const double sectionHeight = 8 + 3 * 50 + 2 * 5 + 12;
    EXPECT_EQ(frames[1][0].y, sectionHeight + 8);
    EXPECT_EQ(content, (Size{320, 2 * sectionHeight}));
}

}  // namespace
