#include "tools/host/PictureWriter.h"

#include <exception>
#include <utility>

#include "platform/ui/render/Snapshot.h"

namespace host {

PictureWriter::PictureWriter() : thread_([this](const std::stop_token& stop) { run(stop); }) {}

PictureWriter::~PictureWriter() {
    finish();
    thread_.request_stop();
}

void PictureWriter::write(pf::Image picture, std::filesystem::path file) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.size() < kMostWaiting; });
    waiting_.push_back({std::move(picture), std::move(file)});
    changed_.notify_all();
}

pf::Error PictureWriter::writeSnapshot(pf::ui::View& view, double scale, std::filesystem::path file) {
    pf::Error error;
    std::optional<pf::Image> picture = pf::ui::snapshot(view, scale, &error);
    if (!picture) return error;
    write(std::move(*picture), std::move(file));
    return {};
}

pf::ui::testing::Gallery PictureWriter::gallery(std::filesystem::path folder) {
    return pf::ui::testing::Gallery(std::move(folder),
                                    [this](const pf::Image& picture, const std::filesystem::path& file) {
                                        write(picture, file);
                                        return pf::Error();
                                    });
}

std::vector<std::string> PictureWriter::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.empty() && !writing_; });
    return std::exchange(failures_, {});
}

std::string PictureWriter::written(const Job& job) {
    try {
        const pf::Error error = job.picture.writePNG(job.file);
        return error ? job.file.string() + ": " + error.description() : std::string();
    } catch (const std::exception& e) {
        // Memory ran out on the way: this file fails, the thread goes on.
        return job.file.string() + ": " + e.what();
    }
}

void PictureWriter::run(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (changed_.wait(lock, stop, [&] { return !waiting_.empty(); })) {
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        changed_.notify_all();
        lock.unlock();
        std::string failure = written(job);
        lock.lock();
        writing_ = false;
        if (!failure.empty()) failures_.push_back(std::move(failure));
        changed_.notify_all();
    }
}

}  // namespace host
