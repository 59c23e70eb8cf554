#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"
#include "platform/ui/testing/Gallery.h"

namespace pf::ui {
class View;
}

namespace host {

// Writes the demo's pictures as PNG files on threads of their own, in the order they are given:
// compressing and writing them took a third of the main thread's time, which the reports now
// spend on the next screen. One thread compresses, the other writes the files and waits for the
// disk, so the next picture is compressed meanwhile. A failed file is told by finish(), not by the
// call that gave it.
class PictureWriter {
public:
    // Pixel bytes held at most, waiting or being compressed, before write() waits: two phone
    // screens of 4 MB. Eight pictures were let wait whatever their size, and a run of tablet
    // screens held a hundred megabytes. A larger picture waits until the writer holds nothing
    // else. The compressed files waiting for the disk are held to as many bytes.
    static constexpr std::size_t kMostHeldBytes = 8u << 20;

    PictureWriter();
    // Writes what is still waiting first.
    ~PictureWriter();
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    void write(pf::Image picture, std::filesystem::path file);
    // The snapshot of `view` at `scale` for `file`; an error only when there is no snapshot.
    pf::Error writeSnapshot(pf::ui::View& view, double scale, std::filesystem::path file);
    // A gallery of `folder` whose pictures this writer writes.
    pf::ui::testing::Gallery gallery(std::filesystem::path folder);
    // Waits until every picture given is written; the files that failed since the last call, each
    // as "<file>: <why>".
    std::vector<std::string> finish();

private:
    struct Job {
        pf::Image picture;
        std::filesystem::path file;
    };
    // A compressed picture on its way to the disk.
    struct Compressed {
        pf::Data png;
        std::filesystem::path file;
    };

    // The PNG's bytes, or "<file>: <why>" when the picture does not compress.
    static std::variant<pf::Data, std::string> compressed(Job job);
    // Nothing when the file is written, else "<file>: <why>".
    static std::string written(const Compressed& file);
    // With nothing left to compress, the heap's free pages go back to the kernel: glibc keeps the
    // holes that freed pictures and screens leave in its heaps (a phone's allocator hands them
    // back by itself), and between the demo's reports they held 10 to 17 MB. A millisecond of this
    // thread's time, twenty to forty times a run.
    static void giveBackFreeMemory();
    void compressPictures(const std::stop_token& stop);
    void writeFiles(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Job> waiting_;
    std::size_t heldBytes_ = 0;  // of the pictures waiting and the one being compressed
    bool compressing_ = false;
    std::deque<Compressed> compressed_;
    std::size_t compressedBytes_ = 0;  // of the files waiting for the disk and the one on its way
    bool writingFile_ = false;
    std::vector<std::string> failures_;
    // Last: they start once the members they use are made.
    std::jthread compressor_;
    std::jthread filer_;
};

}  // namespace host
