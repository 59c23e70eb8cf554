#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testsupport {

// The saves that reach one file, as the kernel sees them: an atomic save lands by a rename onto the
// file's name. The moves away from the temporary files are watched too, so no two events in a row
// are alike and none is folded into the one before. Header only: the benchmarks count with it too.
class FileSaves {
public:
    // Makes the file's folder when it is missing: it must exist to be watched.
    explicit FileSaves(const std::filesystem::path& file) : name_(file.filename().string()) {
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
        watcher_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watcher_ >= 0 && inotify_add_watch(watcher_, file.parent_path().c_str(), IN_MOVED_FROM | IN_MOVED_TO) < 0) {
            ::close(watcher_);
            watcher_ = -1;
        }
    }
    ~FileSaves() {
        if (watcher_ >= 0) ::close(watcher_);
    }
    FileSaves(const FileSaves&) = delete;
    FileSaves& operator=(const FileSaves&) = delete;

    bool watching() const { return watcher_ >= 0; }

    // The saves since the last call.
    int take() {
        int saves = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; watcher_ >= 0 && (got = ::read(watcher_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                saves += (event->mask & IN_MOVED_TO) && event->len > 0 && name_ == event->name;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return saves;
    }

private:
    std::string name_;
    int watcher_ = -1;
};

}  // namespace testsupport
