#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace sound {

// True for a plain file name: not empty, no '/', not "." or "..", no NUL.
bool isBareName(std::string_view name);

// Finds a recording by bare name in a list of folders, first match wins.
// Only regular files count, so a folder or FIFO of that name is passed over.
class SoundLocator {
public:
    explicit SoundLocator(std::vector<std::filesystem::path> dirs) : dirs_(std::move(dirs)) {}

    // The working directory, the executable's folder, <that folder>/../share/morsequiz/sounds,
    // then the installed sounds.
    static SoundLocator standard();

    std::optional<std::filesystem::path> locate(std::string_view bareName) const;
    const std::vector<std::filesystem::path> &dirs() const { return dirs_; }

private:
    std::vector<std::filesystem::path> dirs_;
};

} // namespace sound
