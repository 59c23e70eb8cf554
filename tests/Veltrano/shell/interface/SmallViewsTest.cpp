/*
 * Builds section headers, badges and a title view directly, without launching an app, and reads
 * back their frames, fonts, colours and layers. Headers come from a factory that takes a title and
 * a table, so the table's style and width drive the expected numbers. Badges are loaded from a nib
 * by a fixture helper, which also sizes them and lays them out before a test measures them. The
 * last test places headers and badges on two sheets and passes them to the gallery writer.
 */
#include <gtest/gtest.h>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/interface/OVTitleView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/support/TestEnvironment.h"

using app::OVBadge;
using app::OVTableSectionView;
using pf::ui::TableView;

namespace {

class SmallViewsTest : public ::testing::Test {
protected:
    // The nib has to be registered before it is looked up by name. A failed lookup or
    // instantiation gives null, so callers assert on the result before using it. The size is
    // fitted before the layout pass because the corner radius is checked against the final height.
    static std::shared_ptr<OVBadge> loadBadge(const std::string& text) {
        OVBadge::registerNib();
        auto nib = pf::ui::Nib::nibWithNibName(OVBadge::kNibName);
        auto badge = nib ? nib->instantiate<OVBadge>() : nullptr;
        if (!badge) return nullptr;
        badge->setText(text);
        badge->setBadgeBackgroundColor(pf::Color::colorWithWhite(0.8, 0.5));
        badge->sizeToFit();
        badge->layoutIfNeeded();
        return badge;
    }

    testsupport::TestEnvironment env_;
};

}  // namespace

TEST_F(SmallViewsTest, SectionHeadersAreSizedAndStyledByTheirTablesStyle) {
    struct Case {
        TableView::Style style;
        double height;
        std::optional<pf::Color> background;
        double fontSize;
        bool shrinks;
    };
    const Case cases[] = {
        {TableView::Style::Plain, 22, app::Colors::header(), 16, false},
        {TableView::Style::Grouped, 40, std::nullopt, 17, true},
    };
    for (const Case& c : cases) {
        // The header takes its width, 333, from this table and its height from the style; the
        // table's own height of 400 plays no part.
        TableView table({0, 0, 333, 400}, c.style);
        auto header = OVTableSectionView::tableSectionViewWithTitle("Units", table);
        EXPECT_EQ(OVTableSectionView::heightForTableViewStyle(c.style), c.height);
        EXPECT_EQ(header->frame(), (pf::Rect{0, 0, 333, c.height}));
        EXPECT_EQ(header->backgroundColor(), c.background);
        EXPECT_EQ(header->titleLabel().text(), "Units");
        EXPECT_EQ(header->titleLabel().font().pointSize(), c.fontSize);
        EXPECT_EQ(header->titleLabel().textColor(), pf::Color::whiteColor());
        EXPECT_EQ(header->titleLabel().adjustsFontSizeToFitWidth(), c.shrinks);
        if (c.shrinks) {
            EXPECT_EQ(header->titleLabel().minimumScaleFactor(), 0.5);
        }
        EXPECT_TRUE(header->preservesSuperviewLayoutMargins());
        header->layoutIfNeeded();
        const pf::Rect label = header->titleLabel().frame();
        // The title starts at the left margin but runs to the full right edge. Its vertical centre
        // is half the header's height: 11 for the plain style and 20 for the grouped one.
        EXPECT_EQ(label.x, header->layoutMargins().left);
        EXPECT_EQ(label.maxX(), 333);
        EXPECT_DOUBLE_EQ(label.y + label.height / 2, c.height / 2);
    }
    // The height asked for without a style is that of the plain table.
    EXPECT_EQ(OVTableSectionView::height(), 22);
}

TEST_F(SmallViewsTest, ABadgeOfOneDigitIsACircleAndOfThreeACapsule) {
    auto seven = loadBadge("7");
    ASSERT_TRUE(seven);
    // A limit of 1e6 in both directions leaves the label unconstrained, so this is its natural
    // size, from which the badge's padding can be worked out.
    const pf::Size label = seven->textLabel()->sizeThatFits({1e6, 1e6});
    EXPECT_EQ(seven->bounds().height, label.height + 4);
    // A single digit plus its side padding would be narrower than the badge is high, so the width
    // is raised to the height. With a radius of half the side, the square becomes a circle.
    EXPECT_EQ(seven->bounds().width, seven->bounds().height);
    EXPECT_EQ(seven->layer().cornerRadius(), seven->bounds().height / 2);

    auto wide = loadBadge("128");
    ASSERT_TRUE(wide);
    const pf::Size wideLabel = wide->textLabel()->sizeThatFits({1e6, 1e6});
    // Three digits need more than the height, so the width is the label's plus 12 and only the
    // ends are round.
    EXPECT_EQ(wide->bounds().width, wideLabel.width + 12);
    EXPECT_GT(wide->bounds().width, wide->bounds().height);
    EXPECT_EQ(wide->layer().cornerRadius(), wide->bounds().height / 2);
    EXPECT_TRUE(wide->layer().masksToBounds());
    // The colour paints the first sublayer, which covers the badge at every layout.
    const auto& background = *wide->layer().sublayers().front();
    EXPECT_EQ(background.backgroundColor(), pf::Color::colorWithWhite(0.8, 0.5));
    for (const auto& sublayer : wide->layer().sublayers()) EXPECT_EQ(sublayer->bounds(), wide->bounds());
    wide->setBadgeBackgroundColor(std::nullopt);
    // The reference still points at the same sublayer, so it sees the colour cleared in place.
    EXPECT_EQ(background.backgroundColor(), std::nullopt);
}

TEST_F(SmallViewsTest, ABadgeWithoutALabelIsItsPaddingAndIgnoresText) {
    // Made in code, the badge has no label to hold a text. It starts red, drops the text it is
    // given and measures 12 by 4, the padding alone; half of that height gives the radius of 2.
    OVBadge badge({0, 0, 30, 30});
    EXPECT_EQ(badge.layer().sublayers().front()->backgroundColor(), (pf::Color{1, 0, 0, 1}));
    badge.setText("12");
    EXPECT_EQ(badge.text(), "");
    EXPECT_EQ(badge.sizeThatFits({100, 100}), (pf::Size{12, 4}));
    badge.sizeToFit();
    badge.layoutIfNeeded();
    EXPECT_EQ(badge.layer().cornerRadius(), 2);
}

TEST_F(SmallViewsTest, TitleViewOutletsAreEmptyUntilConnected) {
    app::OVTitleView title({0, 0, 200, 44});
    EXPECT_FALSE(title.title());
    EXPECT_FALSE(title.detail());
    auto label = std::make_shared<pf::ui::Label>();
    title.setTitle(label);
    EXPECT_EQ(title.title(), label);
}

TEST_F(SmallViewsTest, HeadersAndBadgesAreWrittenToTheGallery) {
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    auto sheet = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 375, 150});
    sheet->setBackgroundColor(app::Colors::background());
    TableView plain({0, 0, 375, 400}, TableView::Style::Plain);
    TableView grouped({0, 0, 375, 400}, TableView::Style::Grouped);
    auto first = OVTableSectionView::tableSectionViewWithTitle("Plain table header", plain);
    auto second = OVTableSectionView::tableSectionViewWithTitle(
        "Grouped table header with a longer title that shrinks to fit", grouped);
    // The factory puts each header at the top left, so the second and third are moved down by
    // hand. They cover 40 to 80 and 90 to 130, inside the sheet's 150.
    second->setFrame({0, 40, 375, 40});
    auto third = OVTableSectionView::tableSectionViewWithTitle("Grouped table header", grouped);
    third->setFrame({0, 90, 375, 40});
    for (const auto& header : {first, second, third}) sheet->addSubview(header);
    EXPECT_FALSE(gallery.write(*sheet, "section-headers"));

    auto badges = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 220, 44});
    badges->setBackgroundColor(app::Colors::midnightBlue());
    double x = 12;
    for (const char* text : {"7", "42", "128", "New"}) {
        auto badge = loadBadge(text);
        ASSERT_TRUE(badge);
        if (std::string(text) == "New") badge->setBadgeBackgroundColor(app::Colors::alertLevel3());
        pf::Rect f = badge->frame();
        f.x = x;
        // Each badge is centred in the 44-point strip, so one 20 high would sit at 12, and the
        // next starts 12 after its right edge.
        f.y = (44 - f.height) / 2;
        badge->setFrame(f);
        x += f.width + 12;
        badges->addSubview(badge);
    }
    EXPECT_FALSE(gallery.write(*badges, "badges"));
}
