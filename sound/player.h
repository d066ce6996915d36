#pragma once

#include <string_view>

namespace sound {

// Plays a recording given by its bare file name. play() returns at once; a new
// sound cuts off the one still playing. Failures are not reported: a quiz must
// go on whether or not the sound could be heard.
class Player {
public:
    virtual ~Player() = default;
    virtual void play(std::string_view bareName) = 0;
};

} // namespace sound
