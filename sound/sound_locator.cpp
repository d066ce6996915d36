#include "sound/sound_locator.h"

#include <system_error>
#include <utility>

namespace sound {

bool isBareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

SoundLocator SoundLocator::standard() {
    std::vector<std::filesystem::path> dirs;
    std::error_code error;
    // An empty entry means "the working directory at the time of the lookup".
    dirs.emplace_back();
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        dirs.push_back(exe.parent_path());
        // An install moved to another prefix keeps bin/ and share/ side by side.
        dirs.push_back(exe.parent_path().parent_path() / "share" / "morsequiz" / "sounds");
    }
    dirs.emplace_back(MORSEQUIZ_SOUNDS_DIR);
    return SoundLocator(std::move(dirs));
}

std::optional<std::filesystem::path> SoundLocator::locate(std::string_view bareName) const {
    if (!isBareName(bareName))
        return std::nullopt;
    for (const std::filesystem::path &dir : dirs_) {
        std::error_code error;
        // Absolute, so the cache and later opens do not depend on the working directory.
        const std::filesystem::path base = dir.empty() ? std::filesystem::current_path(error) : dir;
        if (error)
            continue;
        std::filesystem::path candidate = base / bareName;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

} // namespace sound
