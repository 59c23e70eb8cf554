#include "tools/host/PictureWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/view/View.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Layout = pf::Image::PixelLayout;

// A 3 × 2 picture whose every byte says which one it is.
pf::Image numbered(int number) {
    return *pf::Image::fromPixels(3, 2, Layout::RGB8, 9, pf::Data(18, static_cast<std::uint8_t>(number)));
}

std::optional<std::uint8_t> firstByteOf(const std::filesystem::path& file) {
    const std::optional<pf::Image> read = pf::Image::readFile(file);
    if (!read) return std::nullopt;
    return read->row(0)[0];
}

// Many pictures, one file given twice and one in a folder that is missing: every picture lands in
// the order given, and only the missing folder's file is told, once.
TEST(PictureWriterTest, WritesInOrderAndTellsEachFailureOnce) {
    testsupport::TestEnvironment environment;
    const std::filesystem::path folder = environment.sandbox() / "pictures";
    std::filesystem::create_directories(folder);
    host::PictureWriter pictures;
    const int count = 19;
    for (int i = 0; i < count; ++i) pictures.write(numbered(i), folder / (std::to_string(i) + ".png"));
    pictures.write(numbered(200), folder / "missing" / "x.png");
    pictures.write(numbered(201), folder / "0.png");

    const std::vector<std::string> failures = pictures.finish();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures.front().find((folder / "missing" / "x.png").string()), std::string::npos) << failures.front();
    EXPECT_EQ(firstByteOf(folder / "0.png"), 201);
    for (int i = 1; i < count; ++i) EXPECT_EQ(firstByteOf(folder / (std::to_string(i) + ".png")), i) << i;
    EXPECT_TRUE(pictures.finish().empty());
}

// Pictures each larger than the writer may hold still pass, one at a time, between small ones.
TEST(PictureWriterTest, APictureLargerThanTheWriterHoldsWaitsForTheOthersAndIsWritten) {
    testsupport::TestEnvironment environment;
    const std::filesystem::path folder = environment.sandbox();
    const int width = 2048;
    const int height = static_cast<int>(host::PictureWriter::kMostHeldBytes / (3 * width)) + 1;
    const auto large = [&](int number) {
        const std::size_t bytes = static_cast<std::size_t>(3 * width) * static_cast<std::size_t>(height);
        const pf::Data pixels(bytes, static_cast<std::uint8_t>(number));
        return *pf::Image::fromPixels(width, height, Layout::RGB8, 3 * width, pixels);
    };
    host::PictureWriter pictures;
    pictures.write(numbered(1), folder / "1.png");
    pictures.write(large(2), folder / "2.png");
    pictures.write(large(3), folder / "3.png");
    pictures.write(numbered(4), folder / "4.png");

    EXPECT_TRUE(pictures.finish().empty());
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(firstByteOf(folder / (std::to_string(i) + ".png")), i) << i;
    const std::optional<pf::Image> read = pf::Image::readFile(folder / "3.png");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->height(), height);
}

// A gallery of the writer hands its snapshots over; a writer that ends writes what still waits.
TEST(PictureWriterTest, GallerySnapshotsAndWaitingPicturesAreWrittenByTheEnd) {
    testsupport::TestEnvironment environment;
    const std::filesystem::path folder = environment.sandbox();
    {
        host::PictureWriter pictures;
        const auto view = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 4, 3});
        view->setBackgroundColor(pf::Color{1, 0, 0});
        EXPECT_FALSE(pictures.gallery(folder / "gallery").write(*view, "red", 1));
        for (int i = 0; i < 3; ++i) pictures.write(numbered(i), folder / (std::to_string(i) + ".png"));
    }
    const std::optional<pf::Image> red = pf::Image::readFile(folder / "gallery" / "red.png");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->width(), 4);
    EXPECT_EQ(red->row(0)[0], 255);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(firstByteOf(folder / (std::to_string(i) + ".png")), i);
}

}  // namespace
