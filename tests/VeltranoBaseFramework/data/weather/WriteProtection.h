#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace weatherservicetest {

// Makes a folder unchangeable while it lives: no entry can be added or removed. Its write
// permission goes, which stops a normal user; root ignores permissions, so the folder is also
// marked immutable where the file system and the process's rights allow. `effective` says
// whether either worked, so a test can skip where neither does.
class WriteProtection {
public:
    explicit WriteProtection(std::filesystem::path folder) : folder_(std::move(folder)) {
        ::chmod(folder_.c_str(), 0555);
        immutable_ = setImmutable(true);
    }
    ~WriteProtection() {
        if (immutable_) setImmutable(false);
        ::chmod(folder_.c_str(), 0755);
    }
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;

    bool effective() const { return ::access(folder_.c_str(), W_OK) != 0; }

private:
    bool setImmutable(bool on) const {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::filesystem::path folder_;
    bool immutable_ = false;
};

}  // namespace weatherservicetest
