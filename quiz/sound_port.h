#pragma once

#include <string_view>

namespace quiz {

// What the quiz needs of the sound service: play a recording given by its bare file
// name. play() returns at once; a new sound cuts off the one still playing. Failures are
// not reported: a quiz must go on whether or not the sound could be heard.
class SoundPort {
public:
    virtual ~SoundPort() = default;
    virtual void play(std::string_view bareName) = 0;
};

} // namespace quiz
