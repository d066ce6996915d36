#pragma once

#include <filesystem>
#include <vector>

// A fresh private folder under the system temp folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::filesystem::path &path() const { return path_; }
    // Names of the entries directly inside, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};
