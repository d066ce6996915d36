#pragma once

#include <string_view>

namespace sound {

// Why a sound could not be had; None when it could. The first four come from the file
// system, the last two from the file's contents.
enum class LoadError { None, Missing, NotRegular, TooLarge, Unreadable, NotWav, Unsupported };

std::string_view describe(LoadError error);

} // namespace sound
