/*
 * Checks that a settings cell uses its built-in image view and label as long as no others are
 * connected, and that awakeFromNib() keeps a connected label.
 */
#include <gtest/gtest.h>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/charts/SettingsCell.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

TEST(SettingsCellTest, SettingsCellFallsBackToItsOwnImageAndLabel) {
    app::SettingsCell cell;
    EXPECT_EQ(cell.reuseIdentifier(), "SortCell");
    ASSERT_TRUE(cell.icon());
    ASSERT_TRUE(cell.textLabel());
    EXPECT_EQ(cell.icon(), &cell.imageView());
    // The qualified call reaches the base class's label, which cell.textLabel() returns until
    // another one is set.
    EXPECT_EQ(cell.textLabel(), &cell.pf::ui::TableViewCell::textLabel());
    EXPECT_EQ(cell.textLabel()->textColor(), pf::Color::whiteColor());
    EXPECT_EQ(cell.backgroundColor(), app::Colors::background());
    ASSERT_TRUE(cell.selectedBackgroundView());
    EXPECT_EQ(cell.selectedBackgroundView()->backgroundColor(), app::Colors::select());
    // Outlets a nib connected stay.
    pf::ui::Label own;
    cell.setTextLabel(&own);
    cell.awakeFromNib();
    EXPECT_EQ(cell.textLabel(), &own);
}
