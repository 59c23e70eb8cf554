/*
 * Checks how pictures are found by name in a bundle, and how they are encoded, written and copied.
 * The fixture fills a sandbox folder with loose files and image sets and opens a bundle over it;
 * the lookup tests then call Image::named and tell from the width which file was chosen. Loose
 * files carry their scale in the name, while an image set lists its files and scales in
 * Contents.json. The ImageTest cases at the end do without the bundle and look at PNG output and
 * at pixels shared between copies.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Image;
namespace fs = std::filesystem;

// Resources of a made-up deliverable: pictures of distinct widths tell the files apart.
class ImageNamedTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = env_.sandbox() / "resources" / "Pictures";
        fs::create_directories(root_ / "symbols_0");
        write("plain.png", 10);
        write("plain@2x.png", 20);
        write("plain@3x.png", 30);
        // This name exists at 2x only, which exercises the fallback from both a larger and a
        // smaller scale.
        write("symbols_0/sun@2x.png", 22);
        fs::create_directories(root_ / "arrow.imageset");
        write("arrow.imageset/a1.png", 5);
        write("arrow.imageset/a3.png", 15);
        // The set has no usable 2x picture: one 2x entry names no file and the other points
        // outside the folder. The temporary stream closes at the end of the statement, so the text
        // is on disk before any lookup.
        std::ofstream(root_ / "arrow.imageset" / "Contents.json")
            << R"({"images": [{"filename": "a1.png", "scale": "1x"}, {"scale": "2x"},
                              {"filename": "a3.png", "scale": "3x"}, {"filename": "../plain.png", "scale": "2x"}],
                  "properties": {"template-rendering-intent": "template"}})";
        fs::create_directories(root_ / "broken.imageset");
        std::ofstream(root_ / "broken.imageset" / "Contents.json") << "{ not json";
        bundle_ = std::make_unique<pf::Bundle>(root_);
    }

    void write(const std::string& name, int width) {
        const std::optional<Image> image =
            Image::fromPixels(width, 2, Image::PixelLayout::Grey8, width, pf::Data(2 * width, 200));
        // writePNG returns something that tests true on failure, so false means written. A failing
        // ASSERT leaves only this helper; SetUp carries on.
        ASSERT_FALSE(image->writePNG(root_ / name));
    }

    // Declared before the bundle and so destroyed after it.
    testsupport::TestEnvironment env_;
    fs::path root_;
    std::unique_ptr<pf::Bundle> bundle_;
};

TEST_F(ImageNamedTest, LooseFilesGiveTheScaleAskedForElseTheNextLarger) {
    struct Case {
        const char* name;
        double scale;
        int width;
        double pictureScale;
    };
    // An exact scale wins, then the next larger one: 2.5 takes the 3x file. When nothing is as
    // large, as for the sun at 3, the largest there is serves.
    for (const Case& c : {Case{"plain", 2, 20, 2}, Case{"plain", 3, 30, 3}, Case{"plain", 1, 10, 1},
                          Case{"plain", 2.5, 30, 3}, Case{"symbols_0/sun", 3, 22, 2}, Case{"symbols_0/sun", 1, 22, 2}}) {
        const std::shared_ptr<const Image> image = Image::named(c.name, *bundle_, c.scale);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->width(), c.width) << c.name << " at " << c.scale;
        EXPECT_EQ(image->scale(), c.pictureScale);
        EXPECT_EQ(image->renderingMode(), Image::RenderingMode::Automatic);
    }
}

TEST_F(ImageNamedTest, ImageSetsListTheirFilesAndMayAskForTemplates) {
    const std::shared_ptr<const Image> image = Image::named("arrow", *bundle_, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 15);  // no 2x file; a file outside the set is none of its files
    EXPECT_EQ(image->scale(), 3);
    EXPECT_EQ(image->renderingMode(), Image::RenderingMode::AlwaysTemplate);
    // 15 × 2 pixels at scale 3 are 5 × 2/3 points.
    EXPECT_EQ(image->size(), (pf::Size{5, 2.0 / 3}));
}

// A name longer than the file system allows, from a set's Contents.json or from the caller,
// names no picture and spoils none of the set's other files; it never ends the program.
TEST_F(ImageNamedTest, NamesTooLongForTheFileSystemNameNoPicture) {
    // One byte more than the 255 that common file systems allow in a name.
    const std::string tooLong(256, 'b');
    // These sets are added after SetUp made the bundle, and "mixed" still has to be found.
    for (const char* set : {"long", "mixed"}) fs::create_directories(root_ / (std::string(set) + ".imageset"));
    std::ofstream(root_ / "long.imageset" / "Contents.json") << R"({"images":[{"filename":")" + tooLong + R"("}]})";
    std::ofstream(root_ / "mixed.imageset" / "Contents.json")
        << R"({"images":[{"filename":")" + tooLong + R"(","scale":"2x"},{"filename":"a1.png","scale":"1x"}]})";
    fs::copy_file(root_ / "arrow.imageset" / "a1.png", root_ / "mixed.imageset" / "a1.png");

    // The long name arrives four ways: listed in a set, as the name itself, with an extension, and
    // inside a subfolder.
    for (const std::string& name : {std::string("long"), tooLong, tooLong + ".png", "symbols_0/" + tooLong})
        EXPECT_FALSE(Image::named(name, *bundle_, 2)) << name;
    const std::shared_ptr<const Image> mixed = Image::named("mixed", *bundle_, 2);
    ASSERT_TRUE(mixed);
    // The 2x entry is the one with the unusable name, so the 1x file, 5 pixels wide, is taken
    // although 2 was asked for.
    EXPECT_EQ(mixed->width(), 5);
}

TEST_F(ImageNamedTest, PicturesAreSharedFromMemoryUntilAMemoryWarning) {
    const std::shared_ptr<const Image> first = Image::named("plain", *bundle_, 2);
    fs::remove(root_ / "plain@2x.png");
    // Comparing the pointers shows that it is the same object. A new search of the folder could
    // only find the files at other scales, since the 2x one is gone.
    EXPECT_EQ(Image::named("plain", *bundle_, 2), first);
}

TEST_F(ImageNamedTest, MissingOrUnreadablePicturesAreNothing) {
    EXPECT_FALSE(Image::named("nothing", *bundle_, 2));
    // Contents.json does not parse here; the lookup gives an empty pointer and does not throw.
    EXPECT_FALSE(Image::named("broken", *bundle_, 2));
    EXPECT_FALSE(Image::named("", *bundle_, 2));
}

TEST(ImageTest, PNGsAreWrittenWholeOrNotAtAll) {
    testsupport::TestEnvironment env;
    const fs::path file = env.sandbox() / "picture.png";
    Image image = *Image::fromPixels(3, 1, Image::PixelLayout::RGB8, 9, {255, 0, 0, 0, 255, 0, 0, 0, 255});
    EXPECT_FALSE(image.writePNG(file));
    EXPECT_EQ(Image::readFile(file)->bytes(), image.bytes());
    // One entry in the folder means that writing left no temporary file beside the picture.
    EXPECT_EQ(std::distance(fs::directory_iterator(env.sandbox()), fs::directory_iterator()), 1);
    // The missing folder is reported as an error, not created.
    EXPECT_TRUE(image.writePNG(env.sandbox() / "missing-folder" / "picture.png"));
}

// A picture given up to its PNG is encoded the same; a copy of it keeps the shared pixels.
TEST(ImageTest, APictureGivenUpToItsPNGLeavesItsCopiesWhole) {
    Image image = *Image::fromPixels(2, 2, Image::PixelLayout::RGBA8Premultiplied, 8,
                                     {128, 0, 0, 128, 0, 255, 0, 255, 0, 0, 0, 0, 10, 20, 30, 255});
    const Image copy = image;
    // Encoded from the copy before the original is given up, so both later encodings have
    // something to match.
    const std::optional<pf::Data> expected = copy.pngData();
    ASSERT_TRUE(expected);
    // The rvalue call may use up the pixels of `image`, which is not read again. `copy` shares
    // them, so the next check shows that they were left whole for it.
    EXPECT_EQ(std::move(image).pngData(), expected);
    EXPECT_EQ(copy.pngData(), expected);
    // Decoding gives straight RGBA, so the premultiplied copy is converted first: 128, 0, 0, 128
    // becomes 255, 0, 0, 128.
    EXPECT_EQ(Image::decode(*expected)->bytes(), copy.converted(Image::PixelLayout::RGBA8).bytes());
}

TEST(ImageTest, RenderingModeAndOrientationRideOnSharedPixels) {
    Image image = *Image::fromPixels(4, 2, Image::PixelLayout::Grey8, 4, pf::Data(8, 0));
    image.setScale(2);
    const Image templated = image.imageWithRenderingMode(Image::RenderingMode::AlwaysTemplate);
    EXPECT_EQ(templated.renderingMode(), Image::RenderingMode::AlwaysTemplate);
    // Equal addresses show that the new Image refers to the same bytes, not to a copy of them.
    EXPECT_EQ(&templated.bytes(), &image.bytes());
    image.setOrientation(Image::Orientation::LeftMirrored);
    // 4 × 2 pixels at scale 2 are 2 × 1 points, and this orientation swaps the sides.
    EXPECT_EQ(image.size(), (pf::Size{1, 2}));
    EXPECT_EQ(image.converted(Image::PixelLayout::RGBA8).orientation(), Image::Orientation::LeftMirrored);
}

}  // namespace
