/*
 * Maps a sample format to its width in bytes, giving 0 for a value outside the enumeration.
 */
#include "sound/recording.h"

namespace sound {

std::size_t bytesPerSample(SampleFormat format) {
    switch (format) {
    case SampleFormat::U8:
        return 1;
    case SampleFormat::S16:
        return 2;
    case SampleFormat::S24:
        return 3;
    case SampleFormat::S32:
    case SampleFormat::F32:
        return 4;
    }
    return 0;
}

} // namespace sound
