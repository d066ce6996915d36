/*
 * Renders text to a WAV file and reads it back, so that tests measure what a saved recording
 * holds.
 */
#include "rendered_tone.h"

#include "morse/wav_io.h"
#include "temp_dir.h"

RenderedTone renderThroughWav(std::string_view text, const morseaudio::ToneSettings &settings) {
    const TempDir dir;
    const auto file = dir.path() / "tone.wav";
    morseaudio::writeWav(file, morseaudio::renderText(text, settings), settings.sampleRate);
    RenderedTone tone;
    tone.samples = morseaudio::readWavMono(file, &tone.sampleRate);
    return tone;
}
