/*
 * Checks the container format from raw bytes up to the finished picture. The helpers build
 * containers in memory, and the tests damage them, validate them, look up entries through the
 * mipmap view, and combine four grey planes into one four-byte picture. A literal container and a
 * general builder are compared with each other first, so that the other tests can rest on either.
 * Some tests also read fixture files.
 */
#include "VeltranoBaseFramework/maps/tiles/OVGContainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/tiles/MipmapFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Data;
using pf::Image;
using vbase::GetMipmapData;
using vbase::GetMipmapFile;
using vbase::OVGContainer;
using Layout = Image::PixelLayout;

// A file that cannot be opened gives an empty block, not an error, so callers have to check that
// something was read.
Data fixtureBytes(const std::string& name) {
    std::ifstream in(testsupport::TestEnvironment::fixture(name), std::ios::binary);
    return Data(std::istreambuf_iterator<char>(in), {});
}

// The smallest valid container: one level of one 4-byte entry at offset 32.
Data minimalContainer() {
    return {0x20, 0x4F, 0x56, 0x47, 0x01, 0x00, 0x00, 0x00,  // " OVG", one level
            0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,  // first word, second word 256
            0x18, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // entry table at 24, one entry
            0x20, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,  // data at 32, 4 bytes
            0xDE, 0xAD, 0xBE, 0xEF};
}

// Writes the value with its lowest byte first, whatever the byte order of the machine: 25 becomes
// 19 00 00 00. The block grows when the word would not fit, which lets container() write its
// tables without reserving space.
void putWord(Data& bytes, std::size_t offset, std::uint32_t value) {
    if (bytes.size() < offset + 4) bytes.resize(offset + 4);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct Level {
    std::int32_t secondWord = 256;
    std::vector<Data> entries;
};

// Header, level table, the entry tables one after the other, then the entries' bytes.
Data container(const std::vector<Level>& levels) {
    Data bytes = {0x20, 0x4F, 0x56, 0x47};
    putWord(bytes, 4, static_cast<std::uint32_t>(levels.size()));
    // Entry tables start after the 8-byte header and 16 bytes per level, and data starts after 8
    // more bytes per entry. With two levels of one entry each, the tables begin at 40 and the data
    // at 56.
    std::size_t table = 8 + 16 * levels.size();
    std::size_t data = table;
    for (const Level& level : levels) data += 8 * level.entries.size();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::size_t record = 8 + 16 * i;
        putWord(bytes, record, 0);
        putWord(bytes, record + 4, static_cast<std::uint32_t>(levels[i].secondWord));
        // The record must take the table offset before the inner loop moves it on. Both offsets
        // keep running across levels, so the next level's table follows directly.
        putWord(bytes, record + 8, static_cast<std::uint32_t>(table));
        putWord(bytes, record + 12, static_cast<std::uint32_t>(levels[i].entries.size()));
        for (const Data& entry : levels[i].entries) {
            putWord(bytes, table, static_cast<std::uint32_t>(data));
            putWord(bytes, table + 4, static_cast<std::uint32_t>(entry.size()));
            table += 8;
            data += entry.size();
        }
    }
    // By now the block ends exactly where the first entry's data was announced. Appending in the
    // same order as the loop above keeps all stored offsets right.
    for (const Level& level : levels) {
        for (const Data& entry : level.entries) bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    return bytes;
}

// Samples count up from base, row by row: a 3 by 2 picture with base 0x10 holds 0x10 to 0x15. Both
// results are dereferenced unchecked, so width and height must describe a picture that can be made
// and encoded.
Data greyPNG(int width, int height, std::uint8_t base) {
    Data pixels(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(base + i);
    return *Image::fromPixels(width, height, Layout::Grey8, static_cast<std::size_t>(width), std::move(pixels))->pngData();
}

std::vector<Level> greyPlanes(std::size_t levelCount, int width = 3, int height = 2) {
    std::vector<Level> levels(levelCount);
    for (std::size_t i = 0; i < levelCount; ++i) {
        // Plane bases are 0x10 apart, so with six samples a plane the value ranges do not overlap
        // and a sample shows which plane it came from.
        levels[i].entries.push_back(greyPNG(width, height, static_cast<std::uint8_t>(0x10 * (i + 1))));
    }
    return levels;
}

TEST(OVGContainerTest, TheMinimalContainerIsValid) {
    const Data bytes = minimalContainer();
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_TRUE(OVGContainer::validateOVG(bytes));
    // Ties the builder to the handwritten bytes: one level puts the entry table at 24, one entry
    // puts the data at 32, and four bytes end the block at 36.
    EXPECT_EQ(container({Level{256, {{0xDE, 0xAD, 0xBE, 0xEF}}}}), bytes);
}

TEST(OVGContainerTest, ValidationOfChangedContainers) {
    struct Case {
        const char* what;
        std::function<void(Data&)> change;
        bool valid;
    };
    // Offsets used below: 4 level count, 12 second word, 16 entry table, 20 entry count, 24 data
    // offset, 28 data length. The block has 36 bytes, so two levels would need 40, and a table at
    // 30 would end at 38. The wrapping cases give small sums in 32 bits, such as 0xFFFFFFFF + 2 =
    // 1, and must still be refused. A negative entry count is treated like no entries, so its
    // table offset does not matter.
    const Case cases[] = {
        {"unchanged", [](Data&) {}, true},
        {"25 levels", [](Data& b) { putWord(b, 4, 25); }, false},
        {"no level and nothing after the header", [](Data& b) { putWord(b, 4, 0), b.resize(8); }, true},
        {"level table past the end", [](Data& b) { putWord(b, 4, 2); }, false},
        {"wrong signature", [](Data& b) { b[0] = 'O'; }, false},
        {"only the signature", [](Data& b) { b.resize(4); }, false},
        {"header cut", [](Data& b) { b.resize(7); }, false},
        {"second word 12,000", [](Data& b) { putWord(b, 12, 12000); }, true},
        {"second word 12,001", [](Data& b) { putWord(b, 12, 12001); }, false},
        {"negative second word", [](Data& b) { putWord(b, 12, 0xFFFFFFFF); }, true},
        {"first word never read", [](Data& b) { putWord(b, 8, 0xFFFFFFFF); }, true},
        {"25 entries", [](Data& b) { putWord(b, 20, 25); }, false},
        {"no entries, table far outside", [](Data& b) { putWord(b, 20, 0), putWord(b, 16, 0xFFFFFFF0); }, true},
        {"negative entry count", [](Data& b) { putWord(b, 20, 0x80000000), putWord(b, 16, 1000); }, true},
        {"entry table outside", [](Data& b) { putWord(b, 16, 30); }, false},
        {"entry table offset wrapping in 32 bits", [](Data& b) { putWord(b, 16, 0xFFFFFFFC); }, false},
        {"data ending one byte early", [](Data& b) { putWord(b, 28, 3); }, true},
        {"data one byte past the end", [](Data& b) { putWord(b, 28, 5); }, false},
        {"data offset past the end", [](Data& b) { putWord(b, 24, 37), putWord(b, 28, 0); }, false},
        {"data offset and length wrapping in 32 bits", [](Data& b) { putWord(b, 24, 0xFFFFFFFF), putWord(b, 28, 2); },
         false},
        {"length near 2^32", [](Data& b) { putWord(b, 24, 1), putWord(b, 28, 0xFFFFFFFF); }, false},
        {"data cut off", [](Data& b) { b.pop_back(); }, false},
        {"entry bytes are not decoded", [](Data& b) { b[32] = 0; }, true},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so no change carries over into the next.
        Data bytes = minimalContainer();
        c.change(bytes);
        EXPECT_EQ(OVGContainer::validateOVG(bytes), c.valid) << c.what;
    }
}

TEST(OVGContainerTest, EntryCountsUpToTheBound) {
    // The builder supplies all tables and data, so with 25 entries or 25 levels the count alone is
    // the reason for refusal, not missing bytes.
    const auto withEntries = [](std::size_t count) { return container({Level{0, std::vector<Data>(count, Data{1})}}); };
    EXPECT_TRUE(OVGContainer::validateOVG(withEntries(24)));
    EXPECT_FALSE(OVGContainer::validateOVG(withEntries(25)));
    EXPECT_TRUE(OVGContainer::validateOVG(container(std::vector<Level>(24))));
    EXPECT_FALSE(OVGContainer::validateOVG(container(std::vector<Level>(25))));
}

TEST(OVGContainerTest, PicturesAreNoContainers) {
    for (const char* name : {"images/grey.png", "images/rgb.jpg"}) {
        const Data bytes = fixtureBytes(name);
        // Without this check a fixture that failed to load could pass as a picture that was
        // rightly refused.
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_FALSE(OVGContainer::validateOVG(bytes)) << name;
    }
}

TEST(OVGContainerTest, MipmapDataReadsOnlyEntriesThatExist) {
    const Data bytes = minimalContainer();
    const vbase::MipmapFile file = GetMipmapFile(bytes);
    EXPECT_EQ(file.magic, OVGContainer::kMagic);
    EXPECT_EQ(file.levelCount, 1u);
    // The view points into the block and copies nothing here, so bytes must outlive file.
    EXPECT_EQ(file.levels.data(), bytes.data() + 8);

    const std::uint8_t* data = bytes.data();
    ASSERT_EQ(GetMipmapData(file, 0, 0, &data), 4);
    EXPECT_EQ(data, bytes.data() + 32);

    struct Case {
        std::int32_t level;
        std::int32_t entry;
    };
    for (const Case c : {Case{-1, 0}, Case{1, 0}, Case{0, 1}, Case{0, -1}}) {
        // Starting from a non-null pointer proves that a failed lookup resets it, and that the
        // null is not left over from before.
        data = bytes.data();
        EXPECT_EQ(GetMipmapData(file, c.level, c.entry, &data), 0) << c.level << "/" << c.entry;
        EXPECT_EQ(data, nullptr) << c.level << "/" << c.entry;
    }
}

TEST(OVGContainerTest, MipmapViewOfAShortBlockHasNoLevels) {
    // Three bytes match the start of the signature but are too short for the 8-byte header, so the
    // level count must come out as 0 and not be read past the end.
    const Data bytes = {0x20, 0x4F, 0x56};
    const vbase::MipmapFile file = GetMipmapFile(bytes);
    EXPECT_EQ(file.levelCount, 0u);
    const std::uint8_t* data = nullptr;
    EXPECT_EQ(GetMipmapData(file, 0, 0, &data), 0);
}

TEST(OVGContainerTest, FourGreyPlanesMakeOneRGBXPicture) {
    const Data bytes = fixtureBytes("maps/four-planes.ovg");
    ASSERT_TRUE(OVGContainer::validateOVG(bytes));
    const std::optional<Image> image = OVGContainer::createImageFromOVG(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 3);
    EXPECT_EQ(image->height(), 2);
    EXPECT_EQ(image->layout(), Layout::RGBX8);
    EXPECT_EQ(image->bytesPerRow(), 12u);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            for (int plane = 0; plane < 4; ++plane) {
                // Each pixel holds one sample from each plane, in level order. At x 1, y 1 the
                // third plane gives 0x30 + 3 + 1 = 0x34.
                EXPECT_EQ(image->row(y)[4 * x + plane], 0x10 * (plane + 1) + 3 * y + x) << x << "," << y << " " << plane;
            }
        }
    }
    // The fourth byte is no colour: it does not reach a PNG.
    const std::optional<Image> again = Image::decode(*image->pngData());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->layout(), Layout::RGB8);
    // With three bytes per pixel, index 6 is the first colour of the third pixel. PNG is lossless,
    // so the first plane's sample 0x15 comes back unchanged.
    EXPECT_EQ(again->row(1)[6], 0x10 + 3 + 2);
}

TEST(OVGContainerTest, FourPlanePictureNeedsFourToSixEqualGreyPlanes) {
    const auto withLevels = [](std::size_t count, auto change) {
        std::vector<Level> levels = greyPlanes(count);
        change(levels);
        return container(levels);
    };
    const auto none = [](std::vector<Level>&) {};
    struct Case {
        const char* what;
        Data bytes;
        bool picture;
    };
    // Only the first entry of the first four levels has to be a picture, so an empty fifth level
    // or an undecodable second entry does no harm. The plane of another size is 2 by 3: it has six
    // samples like the others, so comparing sample counts would not be enough to refuse it.
    const Case cases[] = {
        {"4 levels", withLevels(4, none), true},
        {"6 levels", withLevels(6, none), true},
        {"3 levels", withLevels(3, none), false},
        {"7 levels", withLevels(7, none), false},
        {"5 levels, the fifth empty", withLevels(5, [](auto& l) { l[4].entries.clear(); }), true},
        {"second entries ignored", withLevels(4, [](auto& l) { l[1].entries.push_back({1, 2}); }), true},
        {"a plane without entries", withLevels(4, [](auto& l) { l[2].entries.clear(); }), false},
        {"a plane that is no picture", withLevels(4, [](auto& l) { l[1].entries[0] = {1, 2, 3}; }), false},
        {"a plane of another size", withLevels(4, [](auto& l) { l[3].entries[0] = greyPNG(2, 3, 0); }), false},
        {"a colour plane", withLevels(4, [](auto& l) { l[0].entries[0] = fixtureBytes("images/rgb.png"); }), false},
        {"a second word too big", withLevels(4, [](auto& l) { l[0].secondWord = 12001; }), false},
        {"no bytes", {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OVGContainer::createImageFromOVG(c.bytes).has_value(), c.picture) << c.what;
    }
}

TEST(OVGContainerTest, SamplesAreCopiedOnlyAtTheExpectedSize) {
    const auto picture = [](int width, Layout layout, std::size_t bytesPerRow) {
        return *Image::fromPixels(width, 2, layout, bytesPerRow, Data(bytesPerRow * 2, 7));
    };
    struct Case {
        const char* what;
        Image image;
        bool grayscale;
        std::size_t bytes;
    };
    // Three by two pixels need 6 bytes as grey and 24 as four-byte samples. The refused pictures
    // hold 6 where 24 are needed, 18 for RGB, or 8 with padded rows. They still report width and
    // height, but their bytes stay empty.
    const Case cases[] = {
        {"grey as grey", picture(3, Layout::Grey8, 3), true, 6},
        {"grey as four bytes", picture(3, Layout::Grey8, 3), false, 0},
        {"RGBA as four bytes", picture(3, Layout::RGBA8, 12), false, 24},
        {"RGB as grey", picture(3, Layout::RGB8, 9), true, 0},
        {"RGB as four bytes", picture(3, Layout::RGB8, 9), false, 0},
        {"grey rows with padding", picture(3, Layout::Grey8, 4), true, 0},
    };
    for (const Case& c : cases) {
        const vbase::ImageData samples = OVGContainer::createImageDataFromImage(c.image, c.grayscale);
        EXPECT_EQ(samples.width, 3) << c.what;
        EXPECT_EQ(samples.height, 2) << c.what;
        EXPECT_EQ(samples.bytes.size(), c.bytes) << c.what;
        if (c.bytes) {
            EXPECT_EQ(samples.bytes, c.image.bytes()) << c.what;
        }
    }
}

TEST(OVGContainerTest, InterleavesFourPlanes) {
    const Data a = {1, 2}, b = {3, 4}, c = {5, 6}, d = {7, 8};
    Data target(8, 0);
    // A count of zero or below must leave the target untouched.
    vbase::MapInterleave4Bytes(target, a, b, c, d, 0);
    vbase::MapInterleave4Bytes(target, a, b, c, d, -1);
    EXPECT_EQ(target, Data(8, 0));
    // The count is in samples per plane, so the target needs four times as many bytes: 2 samples
    // fill all 8, first 1 3 5 7 and then 2 4 6 8.
    vbase::MapInterleave4Bytes(target, a, b, c, d, 2);
    EXPECT_EQ(target, (Data{1, 3, 5, 7, 2, 4, 6, 8}));
}

}  // namespace
