/*
 * Checks which of the eleven axis rows carry a text, and that only the top value remains when
 * there is less than one row per label.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Veltrano/shell/charts/HorizontalChartValueLabelView.h"

TEST(HorizontalChartValueLabelViewTest, AxisLabelsCountDownOnTheirRows) {
    app::HorizontalChartValueLabelView labels;
    // Each label is 1 lower and 2 rows further down: 5 on row 0, 4 on row 2, 0 on row 10.
    labels.setFrom(5), labels.setNominator(1), labels.setDemonator(2);
    EXPECT_EQ(labels.rowTexts(), (std::vector<std::string>{"5", "", "4", "", "3", "", "2", "", "1", "", "0"}));
    labels.setFrom(100), labels.setNominator(100), labels.setDemonator(10);
    EXPECT_EQ(labels.rowTexts(), (std::vector<std::string>{"100", "", "", "", "", "", "", "", "", "", "0"}));
    // Fewer than one row per label: the top value only, however far below one.
    for (const double rows : {0.5, -3.0, -1e30}) {
        labels.setDemonator(rows);
        EXPECT_EQ(labels.rowTexts(), (std::vector<std::string>{"100", "", "", "", "", "", "", "", "", "", ""})) << rows;
    }
}
