/*
 * Writes pictures to disk in the background through two threads in a row: one compresses to PNG,
 * the other files the result. Callers queue a picture and go on, and are held back only while too
 * many uncompressed bytes are waiting; a second budget does the same between the threads. One
 * mutex guards both queues, the byte counts, the busy flags and the failures, and one condition
 * announces every change to them. Failures are gathered as text and handed out by finish().
 */
#include "tools/host/PictureWriter.h"

#include <exception>
#include <optional>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/foundation/FileManager.h"
#include "platform/ui/render/Snapshot.h"

namespace host {

// Both threads use the mutex, the condition and the queues from their first moment, so those
// members must be constructed before them.
PictureWriter::PictureWriter()
    : compressor_([this](const std::stop_token& stop) { compressPictures(stop); }),
      filer_([this](const std::stop_token& stop) { writeFiles(stop); }) {}

// Finishing comes before the stop requests: a stopped filer with an empty queue would leave while
// the compressor still has a file to pass on. Failures still held at this point are dropped, so a
// caller who wants them calls finish() first.
PictureWriter::~PictureWriter() {
    finish();
    compressor_.request_stop();
    filer_.request_stop();
}

void PictureWriter::write(pf::Image picture, std::filesystem::path file) {
    const std::size_t bytes = picture.bytes().size();
    std::unique_lock lock(mutex_);
    // With a budget of 100 and 70 held, a picture of 30 goes in and one of 40 waits. A picture
    // larger than the whole budget is let in once nothing else is held; otherwise it would wait
    // forever.
    changed_.wait(lock, [&] { return heldBytes_ == 0 || heldBytes_ + bytes <= kMostHeldBytes; });
    heldBytes_ += bytes;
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

// The function keeps a pointer to this writer, which must outlive the gallery's use of it. Its
// empty error only says that the picture was queued.
pf::ui::testing::Gallery PictureWriter::gallery(std::filesystem::path folder) {
    return pf::ui::testing::Gallery(std::move(folder),
                                    [this](const pf::Image& picture, const std::filesystem::path& file) {
                                        write(picture, file);
                                        return pf::Error();
                                    });
}

std::vector<std::string> PictureWriter::finish() {
    std::unique_lock lock(mutex_);
    // Both queues and both flags are asked, because a picture being worked on is in neither queue.
    changed_.wait(lock, [&] { return waiting_.empty() && !compressing_ && compressed_.empty() && !writingFile_; });
    // The list is emptied on the way out, so a failure is reported once.
    return std::exchange(failures_, {});
}

std::variant<pf::Data, std::string> PictureWriter::compressed(Job job) {
    try {
        pf::Error error;
        std::optional<pf::Data> png = std::move(job.picture).pngData(&error);
        if (png) return std::move(*png);
        return job.file.string() + ": " + error.description();
    } catch (const std::exception& e) {
        // Memory ran out on the way: this file fails, the thread goes on.
        return job.file.string() + ": " + e.what();
    }
}

std::string PictureWriter::written(const Compressed& file) {
    try {
        const pf::Error error = pf::FileManager::defaultManager().writeAtomically(file.file, file.png);
        return error ? file.file.string() + ": " + error.description() : std::string();
    } catch (const std::exception& e) {
        // As when compressing: this file fails, the thread goes on.
        return file.file.string() + ": " + e.what();
    }
}

void PictureWriter::compressPictures(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (changed_.wait(lock, stop, [&] { return !waiting_.empty(); })) {
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        compressing_ = true;
        lock.unlock();
        // Size and path are taken first, since the job is moved away below and the budget needs
        // the same number back.
        const std::size_t bytes = job.picture.bytes().size();
        std::filesystem::path file = job.file;
        // Taken by the call: its pixels are gone once it answers.
        std::variant<pf::Data, std::string> result = compressed(std::move(job));
        lock.lock();
        // Given back only now, as the pixels took up memory until the compression ended.
        heldBytes_ -= bytes;
        changed_.notify_all();
        if (auto* failure = std::get_if<std::string>(&result)) {
            failures_.push_back(std::move(*failure));
        } else {
            pf::Data& png = std::get<pf::Data>(result);
            // The wait releases the mutex, so the filer can empty its queue meanwhile.
            changed_.wait(lock, [&] {
                return compressedBytes_ == 0 || compressedBytes_ + png.size() <= kMostHeldBytes;
            });
            compressedBytes_ += png.size();
            compressed_.push_back({std::move(png), std::move(file)});
        }
        // Cleared only once the file is queued for the disk: finish() never misses it in between.
        compressing_ = false;
        changed_.notify_all();
        // Memory is handed back only when no picture is waiting, and without the lock, so callers
        // can queue during it.
        if (!waiting_.empty()) continue;
        lock.unlock();
        giveBackFreeMemory();
        lock.lock();
    }
}

void PictureWriter::writeFiles(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (changed_.wait(lock, stop, [&] { return !compressed_.empty(); })) {
        const Compressed file = std::move(compressed_.front());
        compressed_.pop_front();
        // Set under the same lock as the removal, so finish() cannot see the queue empty and the
        // flag still clear.
        writingFile_ = true;
        lock.unlock();
        std::string failure = written(file);
        lock.lock();
        compressedBytes_ -= file.png.size();
        writingFile_ = false;
        if (!failure.empty()) failures_.push_back(std::move(failure));
        changed_.notify_all();
    }
}

void PictureWriter::giveBackFreeMemory() {
#if defined(__GLIBC__)
    // Asks glibc to return free heap memory to the system; with another C library the function
    // does nothing.
    malloc_trim(0);
#endif
}

}  // namespace host
