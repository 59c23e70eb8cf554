#pragma once

// A benchmark's files live in a folder of its own process: two runs of one benchmark at once
// (two shells, a run beside CI) never overwrite each other's stores and pictures.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace benchfolder {

// The folder, made on first use and removed with everything in it when the process ends.
class ProcessFolder {
public:
    explicit ProcessFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);  // left by an earlier process of the same number
        std::filesystem::create_directories(path_);
    }
    ~ProcessFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The one folder of this benchmark program; `name` says whose it is when someone finds it.
inline const std::filesystem::path& of(const std::string& name) {
    static const ProcessFolder folder(name);
    return folder.path();
}

}  // namespace benchfolder
