#include "call_signs.h"

#include "core/sign_table.h"
#include "morse/wav_io.h"

#include <stdexcept>
#include <system_error>

void writeCallSigns(const std::filesystem::path &directory,
                    const morseaudio::ToneSettings &settings) {
    morseaudio::checkSettings(settings);
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        throw std::runtime_error("cannot create '" + directory.string() + "': " + error.message());
    }
    for (const quiz::Sign &sign : quiz::kSigns) {
        morseaudio::writeWav(directory / sign.soundFile,
                             morseaudio::renderText(sign.code, settings), settings.sampleRate);
    }
}
