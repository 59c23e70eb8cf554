#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace pf {
class Image;
}

namespace vbase {

// A composed map picture's file in the picture cache folder: read back when it decodes, written
// as PNG atomically so that a reader never meets half a picture. Without a caches folder there is
// no file, and every picture is composed anew.
class MapPictureFile {
public:
    // The file of that name; the folder is made when missing.
    explicit MapPictureFile(const std::string& name);

    bool exists() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

    // The stored picture; none when there is none or it does not decode (it is then composed
    // again and replaced).
    std::shared_ptr<pf::Image> read() const;
    // Failures are logged only: the picture is delivered anyway.
    void write(const pf::Image& picture) const;

private:
    std::filesystem::path path_;
};

}  // namespace vbase
