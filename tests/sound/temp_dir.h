/*
 * Gives the tests real files to work on: a byte writer and a uniquely named folder that lives as
 * long as its object. Paths handed out are plain values and stop being valid on disk once the
 * TempDir is destroyed.
 */
#pragma once

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// Replaces any existing content; the temporary stream closes at the end of the statement, so the
// bytes are flushed before the function returns.
inline void writeBytes(const std::filesystem::path &file, const std::vector<std::byte> &bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temp dir, removed with everything in it.
class TempDir {
public:
    explicit TempDir(const char *prefix = "sound-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
        // mkdtemp overwrites the X's in place, so pattern holds the real name afterwards.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a folder like " + pattern);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload reports failure without throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, while the other still uses it.
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

    std::filesystem::path write(const std::string &name,
                                const std::vector<std::byte> &bytes) const {
        const std::filesystem::path file = path_ / name;
        writeBytes(file, bytes);
        return file;
    }

private:
    std::filesystem::path path_;
};
