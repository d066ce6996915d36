/*
 * Maps each load error to a short English phrase, held in a string literal, so the view never
 * dangles.
 */
#include "sound/load_error.h"

namespace sound {

std::string_view describe(LoadError error) {
    switch (error) {
    case LoadError::None:
        return "ok";
    case LoadError::Missing:
        return "not found";
    case LoadError::TooLarge:
        return "too large";
    case LoadError::Unreadable:
        return "cannot be read";
    case LoadError::NotWav:
        return "not a WAV file";
    case LoadError::Unsupported:
        return "unsupported WAV sample format";
    case LoadError::OutOfMemory:
        return "out of memory";
    case LoadError::Failed:
        return "failed while loading";
    }
    // Reached only by a value that matches no case, such as one cast from 99.
    return "unknown error";
}

} // namespace sound
