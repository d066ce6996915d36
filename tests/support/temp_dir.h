#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// Writes the bytes as the whole file.
void writeBytes(const std::filesystem::path &file, const std::vector<std::byte> &bytes);

// A fresh private folder under the system's temp folder, removed with everything in it.
class TempDir {
public:
    explicit TempDir(const char *prefix = "morsequiz-test");
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

    // Writes a file of these bytes in the folder and returns its path.
    std::filesystem::path write(const std::string &name, const std::vector<std::byte> &bytes) const;
    // Names of the entries directly inside, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};
