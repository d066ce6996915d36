/*
 * Creates a uniquely named folder on construction and deletes it on destruction.
 */
#include "scratch_dir.h"

#include <algorithm>
#include <stdexcept>
#include <stdlib.h>
#include <string>

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morse-tools-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch folder in " + pattern);
    }
    // Taken only now, because mkdtemp writes the final name over the X's in place.
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDir::entries() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no particular order.
    std::sort(names.begin(), names.end());
    return names;
}
