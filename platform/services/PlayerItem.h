#pragma once

#include <filesystem>

namespace pf {

// A video ready to be handed to a player: the movie file it plays.
class PlayerItem {
public:
    explicit PlayerItem(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace pf
