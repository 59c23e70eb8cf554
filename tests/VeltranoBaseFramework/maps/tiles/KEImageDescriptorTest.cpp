/*
 * Checks the tile descriptor as a plain value holder: its defaults, the opacity it reports for
 * out-of-range values, how a recorded failure changes the loading flags, and its text form. No
 * service or server takes part.
 */
#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"

#include <gtest/gtest.h>

namespace {

using vbase::KEImageDescriptor;

TEST(KEImageDescriptorTest, NewDescriptorIsEmpty) {
    KEImageDescriptor d;
    EXPECT_FALSE(d.isLoading());
    EXPECT_FALSE(d.needDownload());
    EXPECT_EQ(d.downloadFailedCount(), 0);
    EXPECT_EQ(d.opacity(), 1.0f);
    EXPECT_EQ(d.row(), 0);
    EXPECT_FALSE(d.parameter());
    EXPECT_FALSE(d.dtg());
    EXPECT_FALSE(d.image());
    EXPECT_FALSE(d.imageData());
}

TEST(KEImageDescriptorTest, OpacityReadings) {
    struct Case {
        float stored;
        float reads;
    };
    // Of these values 0.1 is the smallest that is kept: 0.05, zero and negatives read as fully
    // opaque, and 1.7 is capped at 1.
    const Case cases[] = {{0.05f, 1.0f}, {0.0f, 1.0f}, {-0.5f, 1.0f}, {0.1f, 0.1f}, {0.5f, 0.5f}, {1.7f, 1.0f}};
    for (const auto& c : cases) {
        KEImageDescriptor d;
        d.setOpacity(c.stored);
        EXPECT_EQ(d.opacity(), c.reads) << c.stored;
        EXPECT_EQ(d.opacity(), c.reads) << c.stored << ", read again";
    }
}

TEST(KEImageDescriptorTest, FailedDownloadAsksForAnother) {
    KEImageDescriptor d;
    // Set first, so that the recorded failure is seen to clear the mark.
    d.setIsLoading(true);
    d.setDownloadFailedCount(3);
    EXPECT_EQ(d.downloadFailedCount(), 3);
    EXPECT_FALSE(d.isLoading());
    EXPECT_TRUE(d.needDownload());
}

TEST(KEImageDescriptorTest, PurgeWithoutPictureKeepsTheLoadState) {
    KEImageDescriptor d;
    d.setIsLoading(true);
    d.setNeedDownload(true);
    // With no picture to drop, purging must not disturb a load that is under way.
    d.purgeImage();
    EXPECT_TRUE(d.isLoading());
    EXPECT_TRUE(d.needDownload());
}

TEST(KEImageDescriptorTest, DescriptionNamesTheTile) {
    KEImageDescriptor d;
    d.setName("tile_6");
    d.setRow(6);
    d.setCol(34);
    d.setZoomLevel(5);
    d.setPressureLevel(850);
    const std::string text = d.description();
    EXPECT_NE(text.find("<KEImageDescriptor: "), std::string::npos) << text;
    // No file name was set, which the text shows as (null).
    EXPECT_NE(text.find(" name: tile_6 row:6 col:34 zoom:5 filename:(null) pressurelevel:850"), std::string::npos)
        << text;
}

}  // namespace
