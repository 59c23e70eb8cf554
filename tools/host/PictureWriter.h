#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"
#include "platform/ui/testing/Gallery.h"

namespace pf::ui {
class View;
}

namespace host {

// Writes the demo's pictures as PNG files on a thread of its own, in the order they are given:
// compressing and writing them took a third of the main thread's time, which the reports now
// spend on the next screen. A failed file is told by finish(), not by the call that gave it.
class PictureWriter {
public:
    // Pictures waiting at most before write() waits too: a phone screen is 4 MB of pixels.
    static constexpr std::size_t kMostWaiting = 8;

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

    // Nothing when the file is written, else "<file>: <why>".
    static std::string written(const Job& job);
    void run(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Job> waiting_;
    bool writing_ = false;
    std::vector<std::string> failures_;
    std::jthread thread_;  // last: it starts once the members it uses are made
};

}  // namespace host
