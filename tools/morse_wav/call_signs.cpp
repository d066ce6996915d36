/*
 * Fills a directory with the quiz's recordings in two passes, the first staging one temporary file
 * for each sign and the second committing them.
 */
#include "call_signs.h"
#include "held_signals.h"

#include "morse/wav_writer.h"
#include "quiz/sign_table.h"

#include <stdexcept>
#include <system_error>
#include <vector>

void writeCallSigns(const std::filesystem::path &directory, const morse::ToneSettings &settings) {
    // Checked first, so that bad settings do not even create the directory.
    morse::checkSettings(settings);
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        throw std::runtime_error("cannot create '" + directory.string() + "': " + error.message());
    }
    const HeldSignals held;
    // Declared after `held`, so that an interrupted run's temporary files are gone before the
    // signal takes effect.
    std::vector<morse::StagedWav> staged;
    for (const quiz::Sign &sign : quiz::kSigns) {
        staged.emplace_back(directory / sign.soundFile, morse::renderText(sign.code, settings),
                            settings.sampleRate);
        // Returning here destroys `staged` uncommitted, then `held`, which lets the waiting signal
        // through.
        if (held.pending()) {
            return;
        }
    }
    for (morse::StagedWav &recording : staged) {
        recording.commit();
    }
}
