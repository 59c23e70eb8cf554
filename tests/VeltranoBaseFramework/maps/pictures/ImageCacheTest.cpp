/*
 * Checks that the shared picture cache returns the same object under its key, keeps it when a null
 * picture is set, and loses it when cleared or when the application enters the background. Both
 * tests use the one shared instance, so entries left behind would be seen by the next.
 */
#include "VeltranoBaseFramework/maps/pictures/ImageCache.h"

#include <gtest/gtest.h>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"

namespace {

using vbase::ImageCache;

std::shared_ptr<const pf::Image> onePixel() {
    return std::make_shared<const pf::Image>(
        *pf::Image::fromPixels(1, 1, pf::Image::PixelLayout::RGB8, 3, pf::Data{1, 2, 3}));
}

TEST(ImageCache, KeepsPicturesByKeyAndIgnoresAMissingOne) {
    ImageCache& cache = ImageCache::sharedManager();
    EXPECT_EQ(&cache, &ImageCache::sharedManager());
    const auto picture = onePixel();

    cache.setImage(picture, "radar/DE/r_1200.png");
    cache.setImage(nullptr, "radar/DE/r_1200.png");

    EXPECT_EQ(cache.imageForKey("radar/DE/r_1200.png"), picture);
    EXPECT_FALSE(cache.imageForKey("radar/DE/r_1215.png"));
    cache.clearCache();
    EXPECT_FALSE(cache.imageForKey("radar/DE/r_1200.png"));
}

TEST(ImageCache, EnteringTheBackgroundEmptiesIt) {
    ImageCache& cache = ImageCache::sharedManager();
    cache.setImage(onePixel(), "satellit/eu/s.jpg");

    // The cache has to be empty by the time post returns, as the test does not wait.
    pf::NotificationCenter::defaultCenter().post(pf::ApplicationDidEnterBackgroundNotification);

    EXPECT_FALSE(cache.imageForKey("satellit/eu/s.jpg"));
}

}  // namespace
