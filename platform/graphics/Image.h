#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Size.h"

namespace pf {

class Bundle;

// A bitmap picture: pixel size, scale (pixels per point), pixel layout and rows of pixel bytes,
// with the orientation it is shown in and how views draw it (in its own colours or as a template
// tinted with theirs). Decoded from PNG and JPEG, made from raw pixels, encoded to PNG and JPEG.
// Copies share their pixels. No drawing here.
class Image {
public:
    static constexpr const char* kErrorDomain = "ImageErrorDomain";
    enum ErrorCode : std::int64_t {
        kUnknownFormat = 1,   // neither PNG nor JPEG
        kCorruptData = 2,     // damaged or truncated encoded picture
        kTooLarge = 3,        // a side passes the dimension cap
        kInvalidPixels = 4,   // raw pixels that do not match the stated size and layout
        kEncodingFailed = 5,  // the encoder refused the picture
        kUnreadableFile = 6,  // the file could not be read
    };
    // Refuses absurd headers before any pixel memory is taken.
    static constexpr int kMaximumDimension = 16384;

    // How the stored pixels are turned to be shown upright (the platform's numbering).
    enum class Orientation { Up = 0, Down = 1, Left = 2, Right = 3, UpMirrored = 4, DownMirrored = 5,
                             LeftMirrored = 6, RightMirrored = 7 };
    // Automatic leaves the choice to the view drawing it (template for bar and button symbols).
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    // 8 bits per component; RGBA comes with straight or premultiplied alpha. RGBX8 is opaque RGB in
    // four-byte pixels whose fourth byte is no colour: it is carried along untouched.
    enum class PixelLayout { Grey8, RGB8, RGBA8, RGBA8Premultiplied, RGBX8 };
    static std::size_t bytesPerPixel(PixelLayout layout);

    // Decodes PNG or JPEG bytes (told apart by their signature). 8-bit grey stays grey; a picture
    // with transparency gives straight RGBA, any other RGB. Scale 1.
    static std::optional<Image> decode(const Data& bytes, Error* error = nullptr,
                                       int maximumDimension = kMaximumDimension);
    static std::optional<Image> readFile(const std::filesystem::path& path, Error* error = nullptr);

    // Takes rows of `bytesPerRow` bytes (padding after each row's pixels allowed); `pixels` must
    // hold exactly height × bytesPerRow bytes.
    static std::optional<Image> fromPixels(int width, int height, PixelLayout layout, std::size_t bytesPerRow,
                                           Data pixels, Error* error = nullptr);

    // The picture of `name` in a deliverable's resources, shared and kept in memory: an image set
    // "<name>.imageset" (its Contents.json names a file per scale), else the files
    // "<name>@3x.png", "<name>@2x.png" and "<name>.png" (or ".jpg"). Of several scales the one
    // asked for wins, else the next larger, else the largest. None when there is no such picture
    // or it cannot be read (logged).
    static std::shared_ptr<const Image> named(std::string_view name, const Bundle& bundle, double preferredScale = 2);

    int width() const { return width_; }
    int height() const { return height_; }
    double scale() const { return scale_; }
    // Pixels per point; ignored unless positive.
    void setScale(double scale);
    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation orientation) { orientation_ = orientation; }
    RenderingMode renderingMode() const { return renderingMode_; }
    Image imageWithRenderingMode(RenderingMode mode) const;
    // Points as shown: pixels over the scale, width and height swapped when turned a quarter.
    Size size() const;
    PixelLayout layout() const { return layout_; }
    std::size_t bytesPerPixel() const { return bytesPerPixel(layout_); }
    std::size_t bytesPerRow() const { return bytesPerRow_; }
    const Data& bytes() const { return storage_->bytes; }
    // Row `y`, from 0 to height − 1.
    const std::uint8_t* row(int y) const { return storage_->bytes.data() + static_cast<std::size_t>(y) * bytesPerRow_; }

    // The same picture in another layout, rows without padding. Grey comes from the luma of
    // the colours; dropping alpha keeps the straight colours. To its own layout: the same bytes.
    Image converted(PixelLayout layout) const;
    // Row `y` in `layout`, written to `target`: width × bytesPerPixel(layout) bytes, no padding.
    void copyRow(int y, PixelLayout layout, std::uint8_t* target) const;

    // PNG keeps grey, RGB and RGBA (premultiplied pixels are written straight, RGBX as RGB).
    std::optional<Data> pngData(Error* error = nullptr) const&;
    // The same from a picture given up: its pixels go (unless other copies hold them) once they
    // are in the file's rows, instead of staying beside them while they compress.
    std::optional<Data> pngData(Error* error = nullptr) &&;
    // JPEG keeps grey and RGB; alpha and the fourth byte of RGBX are dropped. `quality` from 1 to 100.
    std::optional<Data> jpegData(int quality, Error* error = nullptr) const;
    // The PNG written atomically: a reader sees the old file or the whole new one. The folder must exist.
    Error writePNG(const std::filesystem::path& path) const;

private:
    friend class CairoSurface;
    // The pixels, shared by the copies, and the form Cairo draws them from: made by the first
    // drawing on any thread, kept as long as the pixels once the picture is drawn again. A picture
    // drawn once (a map tile, a photo) lets it go with that drawing, instead of carrying a second
    // copy of its pixels for the rest of its life.
    struct Storage {
        explicit Storage(Data pixels) : bytes(std::move(pixels)) {}
        const Data bytes;
        mutable std::mutex drawingMutex;
        mutable std::shared_ptr<const Data> drawingWords;
        mutable std::weak_ptr<const Data> firstDrawingWords;
        mutable bool drawn = false;
    };

    Image(int width, int height, PixelLayout layout, std::size_t bytesPerRow, Data bytes);

    int width_ = 0;
    int height_ = 0;
    double scale_ = 1.0;
    Orientation orientation_ = Orientation::Up;
    RenderingMode renderingMode_ = RenderingMode::Automatic;
    PixelLayout layout_ = PixelLayout::RGBA8;
    std::size_t bytesPerRow_ = 0;
    std::shared_ptr<const Storage> storage_;
};

}  // namespace pf
