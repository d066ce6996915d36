/*
 * Renders text as a tone and returns the samples and rate read back from a WAV file, so the writer
 * is exercised too.
 */
#include "rendered_tone.h"

#include "morse/wav_writer.h"
#include "temp_dir.h"
#include "wav_samples.h"

RenderedTone renderThroughWav(std::string_view text, const morse::ToneSettings &settings) {
    const TempDir dir;
    const auto file = dir.path() / "tone.wav";
    morse::writeWav(file, morse::renderText(text, settings), settings.sampleRate);
    RenderedTone tone;
    tone.samples = readWavMono(file, &tone.sampleRate);
    return tone;
}
