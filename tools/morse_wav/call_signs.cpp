#include "call_signs.h"
#include "held_signals.h"

#include "core/sign_table.h"
#include "morse/wav_io.h"

#include <stdexcept>
#include <system_error>

void writeCallSigns(const std::filesystem::path &directory, const morse::ToneSettings &settings) {
    morse::checkSettings(settings);
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        throw std::runtime_error("cannot create '" + directory.string() + "': " + error.message());
    }
    for (const quiz::Sign &sign : quiz::kSigns) {
        const HeldSignals held; // an interrupted run ends between two whole recordings
        morse::writeWav(directory / sign.soundFile, morse::renderText(sign.code, settings),
                        settings.sampleRate);
    }
}
