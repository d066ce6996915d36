#pragma once

#include <string_view>

namespace sound {

// Why a sound could not be had; None when it could. The first three come from the file
// system, the next two from the file's contents, the last two from an exception thrown
// while reading or decoding it.
enum class LoadError {
    None,
    Missing,
    TooLarge,
    Unreadable,
    NotWav,
    Unsupported,
    OutOfMemory,
    Failed
};

std::string_view describe(LoadError error);

} // namespace sound
